// A few threads that share one job over the rows of a picture: the caller works too,
// and Run returns once every chunk is done. The rows are cut into more chunks than
// there are threads, so a band full of fighters does not hold the others up.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lb {

class BandPool {
public:
    /// `threads` counts the caller; 1 means no worker at all.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    /// Calls job(rowBegin, rowEnd) for chunks covering [0, rows), spread over the threads.
    void Run(int rows, const std::function<void(int, int)>& job);

    /// The cores this process may run on (its affinity), at least 1.
    static int UsableCores();

private:
    void Work();
    void TakeChunks();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int, int)>* job_ = nullptr;
    uint64_t generation_ = 0;
    int busy_ = 0;
    bool quit_ = false;
    int rows_ = 0, chunkRows_ = 1, chunks_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace lb
