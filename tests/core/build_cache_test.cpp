// The build cache's own bookkeeping: what a file must be to be read, and that
// rebuilds do not pile files up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/build_cache.h"

namespace lb {

TEST(BuildCache, ReadsOnlyItsOwnWholeFileInTheSamePieces) {
    const std::string dir = testing::TempDir() + "lb_build_cache_read";
    std::filesystem::remove_all(dir);
    const std::string path = build_cache::FilePath(dir, "thing", 5);
    EXPECT_EQ(std::filesystem::path(path).filename(), "thing-0000000000000005.bin");
    ASSERT_TRUE(build_cache::Write(path, 5, {"abc", "defgh"}));
    {
        build_cache::Reader r(path, 5);
        char a[3], b[5];
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(r.Take(a, 3));
        ASSERT_TRUE(r.Take(b, 5));
        EXPECT_EQ(std::string(a, 3) + std::string(b, 5), "abcdefgh");
        EXPECT_TRUE(r.Finish());
    }
    {
        build_cache::Reader r(path, 6);  // another build's key
        EXPECT_FALSE(r.Ok());
    }
    {
        build_cache::Reader r(path, 5);
        char all[9];
        EXPECT_FALSE(r.Take(all, 9)) << "more than the file holds";
    }
    {
        build_cache::Reader r(path, 5);
        char a[3];
        ASSERT_TRUE(r.Take(a, 3));
        EXPECT_FALSE(r.Finish()) << "bytes left over";
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-2, std::ios::end);
        f.put('X');
    }
    build_cache::Reader r(path, 5);
    char a[3], b[5];
    ASSERT_TRUE(r.Take(a, 3) && r.Take(b, 5));
    EXPECT_FALSE(r.Finish()) << "a damaged byte";
}

TEST(BuildCache, KeepsOnlyAFewOtherBuildsFiles) {
    const std::string dir = testing::TempDir() + "lb_build_cache_prune";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto now = std::filesystem::file_time_type::clock::now();
    for (uint64_t key = 1; key <= 6; ++key) {
        const std::string p = build_cache::FilePath(dir, "atlas", key);
        std::ofstream(p) << key;
        std::filesystem::last_write_time(p, now - std::chrono::minutes(10 * (7 - key)));  // key 6 the newest
    }
    std::ofstream(dir + "/clips-0000000000000001.bin") << "another kind";
    const std::string current = build_cache::FilePath(dir, "atlas", 1);  // the oldest, but this build's own
    build_cache::PruneOthers(dir, "atlas", current);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"atlas-0000000000000001.bin", "atlas-0000000000000004.bin",
                                           "atlas-0000000000000005.bin", "atlas-0000000000000006.bin",
                                           "clips-0000000000000001.bin"}));
}

}  // namespace lb
