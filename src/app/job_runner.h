// --jobs N: N independent headless worlds at once, one per thread, each with its own
// seed, data folder and report, merged into one report when all have finished.
#pragma once

#include <string>
#include <string_view>

#include "app/options.h"

namespace lb {

/// Job k's report line: `line` (a JSON object) with "job": k as its first field, so that
/// removing that field gives the line back byte for byte.
std::string TagJobLine(std::string_view line, int job);

/// Runs options.jobs worlds: job k plays options.seed + k with data in DIR/job-k (DIR the
/// resolved data folder). Their report lines go to --report in job order, each job's in
/// its own order. Returns the worst exit status of the jobs.
int RunJobs(const Options& options);

}  // namespace lb
