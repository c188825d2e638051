// --jobs N: N independent headless worlds at once, one per thread, each with its own
// seed, data folder and report, merged into one report when all have finished.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/options.h"

namespace lb {

/// Job k's report line: `line` (a JSON object) with "job": k as its first field, so that
/// removing that field gives the line back byte for byte.
std::string TagJobLine(std::string_view line, int job);

/// With at least as many jobs as cores, the worlds turn round the cores in step: on a
/// shared host the cores do not all run at one speed once every one is busy (the same loop
/// took from 1.0 to 2.0 s on different cores at once), and the scheduler never moves a
/// world off a slow core when every core has one, so that world would set the wall time.
/// This is the core (an index into the allowed cores) of the `rank`-th of the `playing`
/// jobs on `turn`. No two jobs share a core while there are cores enough; past that the
/// cores' loads differ by one job at most, and who shares changes every turn, so over a
/// round of turns every job has had the same share of the machine.
size_t CoreOfJob(size_t rank, size_t playing, size_t turn, size_t cores);

/// Runs options.jobs worlds: job k plays options.seed + k with data in DIR/job-k (DIR the
/// resolved data folder). Their report lines go to --report in job order, each job's in
/// its own order. Returns the worst exit status of the jobs.
int RunJobs(const Options& options);

}  // namespace lb
