// The atlas kept on disk between runs: what comes back is exactly what was drawn,
// and a file that is not a good copy for this build is never used.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/build_cache.h"
#include "platform/render/art/atlas_cache.h"

namespace lb {
namespace {

// The static local is built on the first call and shared by reference after that, so the tests
// here compare against one drawing instead of paying for a build each.
const SpriteAtlas& Drawn() {
    static const SpriteAtlas atlas = SpriteAtlas::Build();
    return atlas;
}

/// The same sprite table and page sizes, and the same pixels unless `b` is a table alone.
void ExpectSameAtlas(const SpriteAtlas& a, const SpriteAtlas& b, bool pixels = true) {
    EXPECT_EQ(b.HasPixels(), pixels);
    // The names must match before the loop, because Find gives null for an unknown name and both
    // results are dereferenced.
    ASSERT_EQ(a.Names(), b.Names());
    for (const std::string& n : a.Names()) {
        const Sprite &x = *a.Find(n), &y = *b.Find(n);
        // Positions, pivots, anchors and borders are compared without tolerance: a stored copy has
        // to return the very same values, not close ones.
        EXPECT_TRUE(x.page == y.page && x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h) << n;
        EXPECT_TRUE(x.pivot.x == y.pivot.x && x.pivot.y == y.pivot.y && x.anchor.x == y.anchor.x &&
                    x.anchor.y == y.anchor.y)
            << n;
        EXPECT_TRUE(std::equal(std::begin(x.border), std::end(x.border), std::begin(y.border))) << n;
    }
    // Stops here on a mismatch, since the loop indexes pages of b by the page count of a.
    ASSERT_EQ(a.PageCount(), b.PageCount());
    for (int i = 0; i < a.PageCount(); ++i) {
        EXPECT_EQ(a.Page(i).w, b.Page(i).w);
        EXPECT_EQ(a.Page(i).h, b.Page(i).h);
        // A table-only atlas still reports each page's width and height; only its rgba buffer has
        // to be empty.
        if (pixels) EXPECT_TRUE(a.Page(i).rgba == b.Page(i).rgba) << "page " << i;
        else EXPECT_TRUE(b.Page(i).rgba.empty()) << "page " << i;
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take raw bytes and skip no whitespace. A file that cannot be opened
    // comes back as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The unnamed stream closes at the end of this statement, so the bytes are on file before the
    // caller's next line reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempDir(const char* name) {
    const std::string dir = testing::TempDir() + name;
    // Clears what an earlier run left, which the count of exactly one file in the round-trip test
    // depends on.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TEST(AtlasCache, ReadsBackExactlyWhatWasDrawn) {
    const std::string path = TempDir("lb_atlas_cache_round") + "/atlas.bin";
    ASSERT_TRUE(atlas_cache::Save(path, 42, Drawn()));
    SpriteAtlas back;
    ASSERT_TRUE(atlas_cache::Load(path, 42, back));
    ExpectSameAtlas(Drawn(), back);
    SpriteAtlas table;  // what a run that never draws reads
    ASSERT_TRUE(atlas_cache::LoadTable(path, 42, table));
    ExpectSameAtlas(Drawn(), table, false);
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                            std::filesystem::directory_iterator{}),
              1);
}

TEST(AtlasCache, IgnoresAnyFileThatIsNotAGoodCopyForThisBuild) {
    const std::string dir = TempDir("lb_atlas_cache_bad");
    const std::string good = dir + "/good.bin";
    ASSERT_TRUE(atlas_cache::Save(good, 7, Drawn()));
    const std::string bytes = ReadAll(good);
    // Makes sure the cuts at 40 and 200 bytes below really shorten the file.
    ASSERT_GT(bytes.size(), 1000u);
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t key;
    };
    // Flips one bit and keeps the length, for example 'A' 0x41 becomes 0x51, so only a check of
    // the content can notice the damage.
    auto flipped = [&](size_t at) {
        std::string b = bytes;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        return b;
    };
    // Each case spoils one thing. The first keeps the bytes intact and only asks with key 8
    // instead of 7; the last has the right length, so size alone cannot reject it.
    const Case cases[] = {
        {"another build's key", bytes, 8},
        {"empty", "", 7},
        {"header only", bytes.substr(0, 40), 7},
        {"cut in the sprite table", bytes.substr(0, 200), 7},
        {"cut in the pixels", bytes.substr(0, bytes.size() - 1), 7},
        {"trailing bytes", bytes + "x", 7},
        {"a byte damaged in the table", flipped(60), 7},
        {"a byte damaged in the pixels", flipped(bytes.size() - 5000), 7},
        {"not an atlas at all", std::string(bytes.size(), 'A'), 7},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/case.bin";
        WriteAll(path, c.bytes);
        // Fresh atlases for each case, so a page count of zero afterwards shows that the failed
        // read put nothing in them.
        SpriteAtlas out, table;
        EXPECT_FALSE(atlas_cache::Load(path, c.key, out)) << c.what;
        EXPECT_EQ(out.PageCount(), 0) << c.what << ": a rejected file must leave the atlas untouched";
        // The pixels a table-only read passes over are checked all the same.
        EXPECT_FALSE(atlas_cache::LoadTable(path, c.key, table)) << c.what << " (table only)";
        EXPECT_EQ(table.PageCount(), 0) << c.what;
    }
    SpriteAtlas none;
    EXPECT_FALSE(atlas_cache::Load(dir + "/missing.bin", 7, none));
}

TEST(AtlasCache, TheGameDrawsOnceThenReadsItsOwnCopy) {
    const std::string dir = TempDir("lb_atlas_cache_game");
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. From then on `old` only
    // tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    // Has to come before the cache folder is asked for, so the test works in its own empty folder
    // and not in the user's cache.
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    const uint64_t key = build_cache::BuildKey();
    ASSERT_NE(key, 0u) << "the test program carries a build id";
    const std::string path = build_cache::FilePath(build_cache::Folder(), "atlas", key);
    EXPECT_EQ(build_cache::Folder(), dir + "/linebrawl");

    ExpectSameAtlas(Drawn(), atlas_cache::LoadOrBuildTable(), false);  // drawn, written, pixels let go
    ASSERT_TRUE(std::filesystem::exists(path));
    ExpectSameAtlas(Drawn(), atlas_cache::LoadOrBuild());
    ExpectSameAtlas(Drawn(), atlas_cache::LoadOrBuildTable(), false);
    // A damaged copy is drawn over, not trusted.
    std::string bytes = ReadAll(path);
    // Flips the lowest bit of the middle byte, leaving the length as it was.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    WriteAll(path, bytes);
    ExpectSameAtlas(Drawn(), atlas_cache::LoadOrBuild());
    SpriteAtlas again;
    // Load rejects a damaged file, so success with the same path and key shows that the call above
    // wrote a new one.
    EXPECT_TRUE(atlas_cache::Load(path, key, again)) << "the redrawn atlas replaced the damaged file";

    // An empty value is not the same as an unset variable, so the two cases are restored
    // differently.
    if (old) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}

}  // namespace lb
