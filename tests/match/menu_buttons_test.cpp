// The menu buttons' entrance: slide in from 122 units left, 1 s after start
// (no delay when returning to the menu), 0.1 s apart, then the play button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/tween.h"

using namespace lb;

namespace {
struct MenuButtons : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/lbmenuXXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/menu_test.json") << R"({
          "name": "Scene",
          "children": [
            {"name": "Coin", "position": [500, 300, 0], "components": [{"type": "TweenPosition", "from": [700, 300, 0], "to": [500, 300, 0], "duration": 0.3}]},
            {"name": "Shop", "position": [-500, 100, 0], "components": [{"type": "TweenPosition"}]},
            {"name": "Missions", "position": [-500, 0, 0], "components": [{"type": "TweenPosition"}]},
            {"name": "Options", "position": [-500, -100, 0], "components": [{"type": "TweenPosition"}]},
            {"name": "Play", "components": [{"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.2}]},
            {"name": "Game", "components": [{"type": "Game", "playerPrefab": "stickman", "mapPrefabs": ["maps/rooftop"],
              "playerColors": [[1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11, 12]],
              "bgSprites": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "menu"],
              "CoinTween": "Coin", "MenuButtonTween": ["Shop", "Missions", "Options"], "PlayButtonTween": "Play"}]}
          ]})";
        Content::PushOverlay(dir.string());
    }
    void TearDown() override {
        Content::PopOverlay();
        std::filesystem::remove_all(dir);
    }
};

// Frame index (from the first frame) at which each tween starts playing.
std::vector<int> StartFrames(Scene& s, const std::vector<Tweener*>& tweens, int frames) {
    std::vector<int> at(tweens.size(), -1);
    for (int f = 0; f < frames; ++f) {
        s.RunFrames(1);
        for (size_t i = 0; i < tweens.size(); ++i)
            if (at[i] < 0 && tweens[i]->IsPlaying()) at[i] = f;
    }
    return at;
}
}  // namespace

TEST_F(MenuButtons, SlideInAfterOneSecondAtStartWithoutDelayLater) {
    Scene s;
    Prefs::Use(s, KeyValueStore::OpenInMemory());
    GameObject* root = s.Instantiate(Content::GetTemplate("scenes/menu_test"));
    std::vector<Tweener*> tweens;
    for (const char* n : {"Shop", "Missions", "Options"}) tweens.push_back(root->Find(n)->GetComponent<TweenPosition>());
    tweens.push_back(root->Find("Play")->GetComponent<TweenScale>());

    // The buttons jump 122 units left at once (the menu is shown during the first frame).
    s.RunFrames(1);
    auto* shop = root->Find("Shop")->GetComponent<TweenPosition>();
    EXPECT_FLOAT_EQ(shop->from.x, -622);
    EXPECT_FLOAT_EQ(shop->to.x, -500);
    EXPECT_FLOAT_EQ(root->Find("Shop")->transform().LocalPosition().x, -622);

    // Real-time waits: slow motion or pause would not delay them.
    s.time.timeScale = 0;
    auto at = StartFrames(s, tweens, 120);
    // 1 s, then 0.1 s apart, then the play button 0.1 s after the last (60 frames a second).
    std::vector<int> expect{66, 72, 78, 84};
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], expect[i] - 1, 1) << i;

    s.time.timeScale = 1;
    s.RunSeconds(1);
    EXPECT_NEAR(root->Find("Shop")->transform().LocalPosition().x, -500, 1e-3);

    Game::instance(s)->LoadMenu(false);
    auto again = StartFrames(s, tweens, 60);
    EXPECT_NEAR(again[0], 6 - 1, 1);
    EXPECT_NEAR(again[3], 24 - 1, 1);
    // The slide starts from the button's resting place, not from where it was mid-way.
    EXPECT_FLOAT_EQ(shop->to.x, -500);

    // Back to the menu again while a button is still sliding: it still ends at its place.
    Game::instance(s)->LoadMenu(false);
    s.RunFrames(9);
    ASSERT_TRUE(shop->IsPlaying());
    Game::instance(s)->LoadMenu(false);
    s.RunSeconds(2);
    EXPECT_NEAR(root->Find("Shop")->transform().LocalPosition().x, -500, 1e-3);
    // ... and while it still waits on the left for its turn.
    Game::instance(s)->LoadMenu(false);
    s.RunFrames(1);
    ASSERT_FALSE(shop->IsPlaying());
    Game::instance(s)->LoadMenu(false);
    s.RunSeconds(2);
    EXPECT_NEAR(root->Find("Shop")->transform().LocalPosition().x, -500, 1e-3);
}
