// The build cache's own bookkeeping: what a file must be to be read, and that
// rebuilds do not pile files up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/core/build_cache.h"

namespace lb {

// One good file is read back whole, then refused for a wrong key, for asking too much, for asking
// too little and for a changed byte. Each block opens its own Reader because reading moves it
// forward.
TEST(BuildCache, ReadsOnlyItsOwnWholeFileInTheSamePieces) {
    const std::string dir = testing::TempDir() + "lb_build_cache_read";
    std::filesystem::remove_all(dir);
    const std::string path = build_cache::FilePath(dir, "thing", 5);
    EXPECT_EQ(std::filesystem::path(path).filename(), "thing-0000000000000005.bin");
    // The directory was removed above, so Write has to create it.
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
        // The two parts hold 3 + 5 = 8 bytes, so 9 is one too many.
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
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // One byte is overwritten and the length stays the same, so a size check cannot notice it.
        f.seekp(-2, std::ios::end);
        f.put('X');
    }
    build_cache::Reader r(path, 5);
    char a[3], b[5];
    // Take still succeeds on damaged data. Only Finish reports it, so bytes taken must not be
    // relied on before Finish returns true.
    ASSERT_TRUE(r.Take(a, 3) && r.Take(b, 5));
    EXPECT_FALSE(r.Finish()) << "a damaged byte";
}

TEST(BuildCache, ChecksAPartWithoutKeepingItAndReadsItInPlaceLater) {
    // A part longer than the reader's buffer and not a whole number of words.
    const std::string dir = testing::TempDir() + "lb_build_cache_skip";
    std::filesystem::remove_all(dir);
    const std::string path = build_cache::FilePath(dir, "track", 7);
    // 200003 is 8 * 25000 + 3, which leaves three bytes after the last whole 8-byte word.
    std::string big(200003, '\0');
    // The pattern repeats every 251 bytes, which no power of two is a multiple of, so a read
    // shifted by a buffer or word size does not compare equal.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    ASSERT_TRUE(build_cache::Write(path, 7, {"head", big}));
    int fd = -1;
    uint64_t at = 0;
    {
        build_cache::Reader r(path, 7);
        char head[4];
        ASSERT_TRUE(r.Take(head, 4));
        // Skip sets `at` to where the part begins in the file, and ReadAt below counts from there.
        ASSERT_TRUE(r.Skip(big.size(), at));
        ASSERT_TRUE(r.Finish());
        // The descriptor outlives the Reader and now belongs to the caller, which closes it
        // further down.
        fd = r.KeepOpen();
    }
    ASSERT_GE(fd, 0);
    std::filesystem::remove(path);  // what was kept open outlives the name
    std::string back(1000, '\0');
    ASSERT_TRUE(build_cache::ReadAt(fd, at + 150000, back.data(), back.size()));
    EXPECT_EQ(back, big.substr(150000, 1000));
    // Only 10 bytes of the part remain there and 20 are asked for; a short read counts as failure.
    EXPECT_FALSE(build_cache::ReadAt(fd, at + big.size() - 10, back.data(), 20)) << "past the end";
    close(fd);

    // A damaged byte deep in a skipped part fails the file, like one in a taken part.
    ASSERT_TRUE(build_cache::Write(path, 7, {"head", big}));
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // 70000 bytes before the end is well inside the 200003-byte part, which is only skipped
        // here.
        f.seekp(-70000, std::ios::end);
        f.put('X');
    }
    build_cache::Reader r(path, 7);
    char head[4];
    ASSERT_TRUE(r.Take(head, 4));
    ASSERT_TRUE(r.Skip(big.size(), at));
    EXPECT_FALSE(r.Finish());
}

TEST(BuildCache, KeepsOnlyAFewOtherBuildsFiles) {
    const std::string dir = testing::TempDir() + "lb_build_cache_prune";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto now = std::filesystem::file_time_type::clock::now();
    for (uint64_t key = 1; key <= 6; ++key) {
        const std::string p = build_cache::FilePath(dir, "atlas", key);
        std::ofstream(p) << key;
        // Times are set by hand because files written in one quick loop could tie. Key 1 becomes
        // 60 minutes old and key 6 becomes 10.
        std::filesystem::last_write_time(p, now - std::chrono::minutes(10 * (7 - key)));  // key 6 the newest
    }
    std::ofstream(dir + "/clips-0000000000000001.bin") << "another kind";
    const std::string current = build_cache::FilePath(dir, "atlas", 1);  // the oldest, but this build's own
    // Besides the current file the three newest others stay: 6, 5 and 4. Keys 2 and 3 go, and the
    // clips file is untouched because its name has another prefix.
    build_cache::PruneOthers(dir, "atlas", current);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"atlas-0000000000000001.bin", "atlas-0000000000000004.bin",
                                           "atlas-0000000000000005.bin", "atlas-0000000000000006.bin",
                                           "clips-0000000000000001.bin"}));
}

}  // namespace lb
