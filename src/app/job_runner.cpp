#include "app/job_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "platform/core/content.h"
#include "platform/core/cpu_affinity.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "services/ad_settings.h"

namespace lb {

namespace {

struct Job {
    Options options;
    std::vector<std::string> lines;  ///< the report, as the run alone would write it
    int status = 0;
    std::string error;
    bool finished = false;  ///< under Pending::mutex
};

/// The jobs still playing, which the runner waits on between turns of the cores.
struct Pending {
    std::mutex mutex;
    std::condition_variable changed;
    size_t left = 0;
};

void Play(Job& job, int index, Pending& pending) {
    Log::SetThreadTag("job " + std::to_string(index));
    try {
        job.status = RunGame(
            job.options, {}, [&job](const nlohmann::json& j) { job.lines.push_back(j.dump()); }, true);
    } catch (const std::exception& e) {
        job.status = 1;
        job.error = e.what();
    }
    std::lock_guard lock(pending.mutex);
    job.finished = true;
    --pending.left;
    pending.changed.notify_all();
}

constexpr std::chrono::milliseconds kCoreTurn{50};

// Pins the jobs still playing for the next turn round the cores, until all have finished;
// with cores to spare, waits for them and leaves the placing to the scheduler.
void AwaitJobs(std::vector<Job>& jobs, std::vector<std::thread>& threads, Pending& pending) {
    const std::vector<int> cores = AllowedCores();
    const bool turn = cores.size() >= 2 && jobs.size() >= cores.size();
    std::unique_lock lock(pending.mutex);
    const auto done = [&pending] { return pending.left == 0; };
    if (!turn) {
        pending.changed.wait(lock, done);
        return;
    }
    for (size_t r = 0; !done(); ++r) {
        for (size_t k = 0, rank = 0; k < jobs.size(); ++k)
            if (!jobs[k].finished) PinThread(threads[k], cores[CoreOfJob(rank++, pending.left, r, cores.size())]);
        pending.changed.wait_for(lock, kCoreTurn, done);
    }
}
}  // namespace

size_t CoreOfJob(size_t rank, size_t playing, size_t turn, size_t cores) {
    // Each job steps through max(playing, cores) places, which sit on the cores in turn:
    // with more jobs than cores the jobs sharing a core change every turn too.
    const size_t places = std::max(playing, cores);
    return (rank + turn) % places % cores;
}

std::string TagJobLine(std::string_view line, int job) {
    std::string out = "{\"job\":" + std::to_string(job);
    if (line.size() > 2) out += ',';
    out += line.substr(1);
    return out;
}

int RunJobs(const Options& options) {
    // Content is read once here, before the worlds start, so they only ever look it up.
    CheckGameContent();
    const std::string dir = Prefs::ResolveDataDir(options.dataDir);
    std::vector<Job> jobs(static_cast<size_t>(options.jobs));
    for (size_t k = 0; k < jobs.size(); ++k) {
        Options& o = jobs[k].options;
        o = options;
        o.jobs = 0;
        o.seed = options.seed + static_cast<uint32_t>(k);  // wraps like the seed itself
        o.seedGiven = true;
        o.dataDir = dir + "/job-" + std::to_string(k);
        o.reportPath.clear();
    }
    Pending pending;
    pending.left = jobs.size();
    std::vector<std::thread> threads;
    threads.reserve(jobs.size());
    for (size_t k = 0; k < jobs.size(); ++k)
        threads.emplace_back(Play, std::ref(jobs[k]), static_cast<int>(k), std::ref(pending));
    AwaitJobs(jobs, threads, pending);
    for (std::thread& t : threads) t.join();

    int status = 0;
    for (size_t k = 0; k < jobs.size(); ++k) {
        if (!jobs[k].error.empty()) std::cerr << "linebrawl: job " << k << ": " << jobs[k].error << '\n';
        status = std::max(status, jobs[k].status);
    }
    if (options.reportPath.empty()) return status;
    std::ofstream file;
    if (options.reportPath != "-") {
        file.open(options.reportPath, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "linebrawl: --report: cannot write " << options.reportPath << '\n';
            return std::max(status, 1);
        }
    }
    std::ostream& out = options.reportPath == "-" ? std::cout : file;
    for (size_t k = 0; k < jobs.size(); ++k)
        for (const std::string& line : jobs[k].lines) out << TagJobLine(line, static_cast<int>(k)) << '\n';
    out.flush();
    return out ? status : std::max(status, 1);
}

}  // namespace lb
