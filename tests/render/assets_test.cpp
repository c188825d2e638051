// Which copy of the atlas a process gets: a run that never draws is given the
// sprite table alone, a run that draws one atlas that layout and drawing share.
// Each case runs in a fresh process (the atlas is the process's own), as a
// death test re-executed from the start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/assets.h"

namespace lb {
namespace {
void ExitWith(bool ok) { std::exit(ok ? 0 : 1); }
}  // namespace

TEST(Assets, ARunThatNeverDrawsGetsTheSpriteTableWithoutPixels) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const SpriteAtlas& table = Assets::Sprites();
            const Sprite* bar = Assets::FindSprite("bar_fill");
            // Layout still gets every name, rect and nine-slice inset it asks for.
            ExitWith(!table.HasPixels() && table.PageCount() > 0 && table.Page(0).w > 0 && bar && bar->w > 0 &&
                     bar == table.Find("bar_fill") && table.Names() == Assets::Atlas().Names() &&
                     Assets::Atlas().HasPixels());
        },
        testing::ExitedWithCode(0), "");
}

TEST(Assets, OnceTheAtlasIsWantedLayoutUsesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto painting = Assets::PaintAhead();  // what a drawing run does first
            const SpriteAtlas& table = Assets::Sprites();
            bool ok = &table == &Assets::Atlas() && table.HasPixels() &&
                      Assets::FindSprite("bar_fill") == Assets::Atlas().Find("bar_fill");
            // std::exit skips this scope's destructors: a backdrop still being painted would
            // race the atlas's own destruction.
            painting.join();
            ExitWith(ok);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace lb
