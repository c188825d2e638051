// The menu, the options and the coin counter on the real game scene.
#include <gtest/gtest.h>

#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/menu_ui.h"
#include "screens/options_ui.h"
#include "screens/shop_coin_ui.h"
#include "screens/shop_item_ui.h"
#include "screens/text_table.h"

using namespace lb;

namespace {
struct Screens : test::GameSceneTest {
    Screens() : GameSceneTest(5) {}
    // Passing true finds the options while they are still hidden, which the first test relies on
    // because it presses the switches without opening the screen.
    OptionsUI* Options() const { return scene->FindObjectOfType<OptionsUI>(true); }
    MenuUI* Menu() const { return game->menuUI; }
    // A missing path gives null instead of a crash, so a test can assert on the label before using
    // it.
    UILabel* Label(const char* path) const {
        GameObject* g = scene->Roots()[0]->Find(path);
        return g ? g->GetComponent<UILabel>() : nullptr;
    }
};

}  // namespace

TEST_F(Screens, FreshSettingsShowBothSwitchesOnAndTheFirstLanguage) {
    OptionsUI* o = Options();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->soundTransform->transform().LocalPosition(), OptionsUI::kKnobOn);
    EXPECT_EQ(o->musicTransform->transform().LocalPosition(), OptionsUI::kKnobOn);
    EXPECT_EQ(o->lbLanguage->GetText(), "English");
    o->SoundButton();
    EXPECT_FALSE(PersistenData::Sound(*scene));
    EXPECT_EQ(o->soundTransform->transform().LocalPosition(), OptionsUI::kKnobOff);
    // Music is switched off and on again, while sound is switched off once. The stored setting and
    // the knob's position are both checked, because either could change without the other.
    o->MusicButton();
    EXPECT_FALSE(PersistenData::Music(*scene));
    EXPECT_EQ(o->musicTransform->transform().LocalPosition(), OptionsUI::kKnobOff);
    o->MusicButton();
    EXPECT_EQ(o->musicTransform->transform().LocalPosition(), OptionsUI::kKnobOn);
}

TEST_F(Screens, NextLanguageWrapsAndRelabelsShownLabelsAtOnce) {
    Menu()->ShowOptions();
    scene->RunFrames(1);
    OptionsUI* o = Options();
    ASSERT_TRUE(o->IsShown());
    EXPECT_FALSE(Menu()->IsShown()) << "the menu's buttons give way to the options";
    UILabel* title = Label("Options/Window/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Options");
    const auto& langs = TextTable::Shared().Languages();
    o->NextLanguageButton();
    EXPECT_EQ(PersistenData::Language(*scene), 1);
    EXPECT_EQ(o->lbLanguage->GetText(), langs[1].name);
    EXPECT_EQ(title->GetText(), TextTable::Shared().Get("options.title", 1)) << "relabelled in the same frame";
    // One press has already moved to index 1, so this loop adds one press fewer than there are
    // languages. With five languages the four presses go through 2, 3 and 4 and back to 0.
    for (size_t i = 2; i <= langs.size(); ++i) o->NextLanguageButton();
    EXPECT_EQ(PersistenData::Language(*scene), 0) << "the last language wraps to the first";
    EXPECT_EQ(o->lbLanguage->GetText(), "English");
    EXPECT_EQ(title->GetText(), "Options");

    // The menu label hidden meanwhile shows the language when it comes back.
    o->NextLanguageButton();
    o->ClickHide();
    scene->RunFrames(1);
    EXPECT_TRUE(Menu()->IsShown()) << "closing a sub-screen brings the menu's buttons back";
    EXPECT_EQ(Label("Menu/Play/Label")->GetText(), TextTable::Shared().Get("menu.play", 1));
}

TEST_F(Screens, TheShopAndMissionsButtonsShowWithTheirScreens) {
    EXPECT_TRUE(scene->Roots()[0]->Find("Menu/Shop")->activeSelf());
    EXPECT_TRUE(scene->Roots()[0]->Find("Menu/Missions")->activeSelf());
    EXPECT_TRUE(scene->Roots()[0]->Find("Menu/Options")->activeSelf());
}

TEST_F(Screens, TheShopButtonOpensTheShop) {
    Menu()->OpenShop();
    auto* shop = scene->FindObjectOfType<ShopItemUI>(true);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->IsShown());
    EXPECT_FALSE(Menu()->IsShown());
    EXPECT_EQ(Count("screen"), 3u);  // menu shown, menu hidden, shop shown
}

// The step is taken from the gap at the start and kept. From 0 to 100 it is 100 / 15 = 6, giving
// 6, 12, 18; working it out again at 12 would give 88 / 15 = 5 and show 17. A gap under 15 would
// divide to 0, so such a gap moves by 1.
TEST_F(Screens, CoinCounterStepsTowardTheBalanceAndStopsOnIt) {
    ShopCoinUI* c = game->shopcoin;
    ASSERT_NE(c, nullptr);
    struct Case {
        int from, to;
        std::vector<int> shown;  // after each frame
    } cases[] = {
        {0, 100, {6, 12, 18}},  // 100 / 15 = 6 per frame
        {100, 0, {94, 88, 82}},
        {50, 57, {51, 52, 53}},  // under 15: one coin per frame
        {10, 5, {9, 8, 7}},
    };
    for (const Case& k : cases) {
        // The balance and the shown count are both put on the start value before the balance
        // changes. Without this a case would begin where the last one ended: the second ends at 0,
        // but the third starts from 50.
        PersistenData::SetCoin(*scene, k.from);
        c->currentCoinShow = k.from;
        c->OnChangeCoin(k.from);
        PersistenData::SetCoin(*scene, k.to);
        for (int v : k.shown) {
            scene->RunFrames(1);
            EXPECT_EQ(c->currentCoinShow, v) << k.from << " -> " << k.to;
        }
        // The longest case needs 17 frames, so 40 more leave time to run past the end. Sixteen
        // steps of 6 reach 96 and a full seventeenth would give 102, so the last step has to be
        // cut to land on 100.
        scene->RunFrames(40);
        EXPECT_EQ(c->currentCoinShow, k.to) << "stops exactly at the balance";
        EXPECT_EQ(c->lbCoin->GetText(), std::to_string(k.to));
    }
}
