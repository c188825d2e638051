/*
 * Shares a range of rows between sleeping workers and the calling thread. Run publishes the job
 * under the mutex and raises the generation, which lets each worker join once per job. All threads
 * then claim chunks from one atomic counter, and the last worker to finish wakes Run. There is one
 * set of job fields, so calls to Run must not overlap.
 */
#include "platform/render/band_pool.h"

#include <sched.h>

#include <algorithm>

namespace lb {

namespace {
constexpr int kChunksPerThread = 4;
}

BandPool::BandPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int BandPool::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void BandPool::TakeChunks() {
    for (int c = next_.fetch_add(1); c < chunks_; c = next_.fetch_add(1)) {
        const int begin = c * chunkRows_;
        (*job_)(begin, std::min(rows_, begin + chunkRows_));
    }
}

void BandPool::Run(int rows, const std::function<void(int, int)>& job) {
    if (rows <= 0) return;
    if (workers_.empty()) {
        job(0, rows);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        rows_ = rows;
        chunks_ = std::min(rows, Threads() * kChunksPerThread);
        chunkRows_ = (rows + chunks_ - 1) / chunks_;
        // Recounted because the chunk size was rounded up: 100 rows on 4 threads give 16 chunks of
        // 7 rows, but 15 already cover them.
        chunks_ = (rows + chunkRows_ - 1) / chunkRows_;
        next_.store(0);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    TakeChunks();
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for the workers, not just the chunks, since they read the job through a pointer to the
    // caller's object.
    finished_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}

void BandPool::Work() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        TakeChunks();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) finished_.notify_one();
        }
    }
}

}  // namespace lb
