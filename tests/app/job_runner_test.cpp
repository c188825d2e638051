// Turning the jobs round the cores: every turn the cores are loaded evenly, and over a
// round of turns every job has had the same share of them, whether there are fewer jobs
// than cores, as many, or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/job_runner.h"

namespace lb::test {
namespace {

TEST(JobRunner, JobsTurnRoundTheCoresEvenlyAndFairly) {
    struct Case {
        size_t playing, cores;
    };
    for (const Case c : {Case{2, 2}, Case{15, 15}, Case{3, 2}, Case{16, 15}, Case{7, 3}, Case{4, 15}, Case{1, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.playing << " jobs on " << c.cores << " cores");
        const size_t round = std::max(c.playing, c.cores);
        std::vector<double> share(c.playing, 0.0);
        std::vector<std::vector<int>> visits(c.playing, std::vector<int>(c.cores, 0));
        for (size_t turn = 7; turn < 7 + round; ++turn) {  // any turn may start a round
            std::vector<size_t> core(c.playing);
            std::vector<int> load(c.cores, 0);
            for (size_t j = 0; j < c.playing; ++j) {
                core[j] = CoreOfJob(j, c.playing, turn, c.cores);
                ASSERT_LT(core[j], c.cores);
                ++load[core[j]];
                ++visits[j][core[j]];
            }
            const auto [least, most] = std::minmax_element(load.begin(), load.end());
            if (c.playing <= c.cores) {
                EXPECT_EQ(*most, 1) << "two jobs on one core with cores to spare";
            } else {
                EXPECT_LE(*most - *least, 1) << "turn " << turn;
            }
            for (size_t j = 0; j < c.playing; ++j) share[j] += 1.0 / load[core[j]];
        }
        for (size_t j = 1; j < c.playing; ++j) EXPECT_NEAR(share[j], share[0], 1e-9) << "job " << j;
        if (c.playing <= c.cores) {
            for (size_t j = 0; j < c.playing; ++j)
                EXPECT_EQ(*std::min_element(visits[j].begin(), visits[j].end()), 1) << "job " << j << " missed a core";
        }
    }
}

}  // namespace
}  // namespace lb::test
