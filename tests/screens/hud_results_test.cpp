// The HUD's power-up stocks, the results' coins and the menu's demonstration.
#include <gtest/gtest.h>

#include "body/character_information.h"
#include "match/game.h"
#include "match/game_scene_fixture.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/ingame_ui.h"
#include "screens/match_coins.h"
#include "screens/menu_ui.h"
#include "screens/menu_visual_effect_controller.h"

using namespace lb;

TEST(MatchCoins, FormulaWithHalvesToEven) {
    struct Case {
        int level;
        bool win;
        int kills;
        float damage;
        int headShots;
        MatchCoins want;  // level, kill, damage, headshot, total, damageShown
    } cases[] = {
        {0, true, 3, 150.0f, 1, {25, 300, 75, 20, 420, 150}},
        {0, false, 3, 150.0f, 1, {0, 150, 38, 10, 198, 150}},  // nearest(37.5) = 38
        {0, false, 0, 0.0f, 0, {0, 0, 0, 0, 0, 0}},
        {0, true, 0, 2.5f, 0, {25, 0, 1, 0, 26, 2}},    // 2.5 shows 2, pays nearest(1.25) = 1
        {0, true, 0, 3.5f, 0, {25, 0, 2, 0, 27, 4}},    // 3.5 shows 4, pays nearest(1.75) = 2
        {0, false, 0, 5.0f, 0, {0, 0, 1, 0, 1, 5}},     // nearest(1.25) = 1
        {9, true, 2, 100.0f, 0, {250, 219, 55, 0, 524, 100}},  // g = 1.01^9 = 1.0937
    };
    for (const Case& c : cases) {
        MatchCoins got = ComputeMatchCoins(c.level, c.win, c.kills, c.damage, c.headShots);
        EXPECT_EQ(got.level, c.want.level) << c.level << " " << c.win;
        EXPECT_EQ(got.kill, c.want.kill) << c.level << " " << c.win;
        EXPECT_EQ(got.damage, c.want.damage) << c.damage;
        EXPECT_EQ(got.headshot, c.want.headshot);
        EXPECT_EQ(got.total, c.want.total);
        EXPECT_EQ(got.damageShown, c.want.damageShown) << c.damage;
    }
    // Ties go to the even neighbour. Rounding halves away from zero would give 3 for 2.5 and -1
    // for -0.5, while 37.5 gives 38 either way, so the first and last values are the ones that
    // tell the two rules apart.
    EXPECT_EQ(RoundHalfEven(2.5f), 2);
    EXPECT_EQ(RoundHalfEven(37.5f), 38);
    EXPECT_EQ(RoundHalfEven(-0.5f), 0);
}

namespace {
struct Hud : test::GameSceneTest {
    Hud() : GameSceneTest(13) {}
    IngameUI* ui() const { return game->ingameUI; }
    // Paths start below the scene's first root object, so they leave out the root's own name.
    GameObject* At(const char* path) const { return scene->Roots()[0]->Find(path); }
    std::string Text(const char* path) const { return At(path)->GetComponent<UILabel>()->GetText(); }
    // The two frames let the scene update after the match is loaded, before a test reads the HUD.
    void Start() {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
        scene->RunFrames(2);
    }
};
}  // namespace

TEST_F(Hud, PowerUpStocksShowTheirCountAndHideAtZero) {
    Start();
    for (const char* p : {"ControlOverlay/PowerUps/Heal", "ControlOverlay/PowerUps/Immortal", "ControlOverlay/PowerUps/Freeze"}) {
        EXPECT_TRUE(At(p)->activeSelf()) << p;
        EXPECT_EQ(At(p)->Find("Count")->GetComponent<UILabel>()->GetText(), "x3") << "a new player owns 3 of each";
    }
    // Bought in the shop: merged once and cleared; a bought count of 0 or less changes nothing.
    Prefs::Of(*scene).SetInt("PowerUpHeal", 2);
    Prefs::Of(*scene).SetInt("PowerUpImmortal", -4);
    PersistenData::SetFreezePowerUps(*scene, 0);
    // This call does the merge as well as the labels. Heal goes from 3 to 3 + 2 = 5 and its bought
    // count returns to 0, while Immortal stays at 3 and keeps its stored -4.
    ui()->ShowPowerUpCount();
    EXPECT_EQ(PersistenData::HealPowerUps(*scene), 5);
    // The default of -1 tells a stored 0 from a missing key, so this shows that the count was
    // written back as 0 and not deleted.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("PowerUpHeal", -1), 0);
    EXPECT_EQ(PersistenData::ImmoPowerUps(*scene), 3);
    EXPECT_EQ(Prefs::Of(*scene).GetInt("PowerUpImmortal", 0), -4);
    EXPECT_EQ(Text("ControlOverlay/PowerUps/Heal/Count"), "x5");
    EXPECT_FALSE(At("ControlOverlay/PowerUps/Freeze")->activeSelf());
    // Hiding at zero has to be reversible: a stock that rises again brings its button back on the
    // next refresh.
    PersistenData::SetFreezePowerUps(*scene, 1);
    ui()->ShowPowerUpCount();
    EXPECT_TRUE(At("ControlOverlay/PowerUps/Freeze")->activeSelf());
    EXPECT_EQ(Text("ControlOverlay/PowerUps/Freeze/Count"), "x1");
}

TEST_F(Hud, ResultsPayTheCoinsOnceAndOfferTheBonus) {
    Start();
    CharacterInformation* p = game->Player();
    // These are the inputs of the second row in the formula test, a loss at level 0, so the payout
    // is 0 + 150 + 38 + 10 = 198 and the balance becomes 10 + 198 = 208.
    p->kills = 3;
    p->damage = 150.0f;
    p->headShots = 1;
    PersistenData::SetCoin(*scene, 10);
    ui()->ShowPostGame(0, false);
    EXPECT_EQ(ui()->currentCoinEarned, 198);
    EXPECT_EQ(PersistenData::Coin(*scene), 208);
    // The multiplier is checked as a range from 4 to 10, so the bonus texts below are built from
    // the value in use instead of a fixed number.
    EXPECT_GE(ui()->currentMultiplier, 4);
    EXPECT_LE(ui()->currentMultiplier, 10);
    EXPECT_EQ(Text("Ingame/Results/Window/Title"), "You Lose");
    // Level 0 is shown as 1, since levels are stored from zero. In this lost match the line is
    // drawn at half opacity, which fits the 0 coins that a loss pays for the level.
    EXPECT_EQ(Text("Ingame/Results/Window/LevelLine/Text"), "Level 1 completed");
    EXPECT_FLOAT_EQ(At("Ingame/Results/Window/LevelLine/Text")->GetComponent<UILabel>()->color.a, 0.5f);
    EXPECT_EQ(Text("Ingame/Results/Window/DamageLine/Coins"), "38");
    EXPECT_EQ(Text("Ingame/Results/Window/Total/Coins"), "+198");
    EXPECT_EQ(Text("Ingame/Results/Window/Bonus/Amount"), "+" + std::to_string(198 * ui()->currentMultiplier));
    EXPECT_EQ(Text("Ingame/Results/Window/Bonus/Caption"), "Get x" + std::to_string(ui()->currentMultiplier) + " coins");
    auto coins = EventsNamed("coins");
    // The size is asserted before the first element is read. A second event here would mean that
    // the results paid twice.
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["balance"], 208);
    EXPECT_EQ(coins[0]["change"], 198);
    EXPECT_EQ(coins[0]["reason"], "results");
    auto results = EventsNamed("results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["multiplier"], ui()->currentMultiplier);

    // No video can be shown today: the bonus pays nothing and stays offered.
    ui()->GetMoreCoinEndgame();
    EXPECT_EQ(PersistenData::Coin(*scene), 208);
    EXPECT_TRUE(ui()->x2CoinButton->activeSelf());
}

TEST_F(Hud, RateDialogUntilThePlayerRates) {
    Start();
    ui()->ShowPostGame(0, true);
    EXPECT_TRUE(ui()->RateDialog->activeSelf());
    EXPECT_EQ(Text("Ingame/Results/Window/Title"), "You Win");
    ui()->RateNow();
    EXPECT_EQ(ui()->PlayerRate(), 1);
    // The second results screen must come from a new match, so that the dialog stays away because
    // of the stored rating and not because the same results are still up.
    ui()->Replay();
    scene->RunFrames(2);
    ui()->ShowPostGame(0, true);
    EXPECT_FALSE(ui()->RateDialog->activeSelf());
}

TEST_F(Hud, DemonstrationStickmenTakeTheirSlotLayersAndNames) {
    MenuVisualEffectController* demo = game->visualEffect;
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(demo->demoPlayers.size(), 4u);
    EXPECT_TRUE(demo->visualObject->activeInHierarchy());
    for (int i = 0; i < 4; ++i) {
        CharacterInformation* p = demo->demoPlayers[i];
        EXPECT_EQ(p->gameObject()->name, "DemoPlayer" + std::to_string(i));
        // Passing true takes in inactive children too, so a hidden part left on another layer also
        // fails. The four stickmen take layers 9 to 12, one for each slot.
        for (auto* part : p->gameObject()->GetComponentsInChildren<Component>(true))
            EXPECT_EQ(part->gameObject()->layer(), 9 + i);
        EXPECT_FALSE(p->freeze);
    }
    EXPECT_TRUE(demo->CanPlaySound());
    game->menuUI->ShowOptions();
    EXPECT_FALSE(demo->CanPlaySound()) << "silent under the options";
    Start();
    // The demonstration belongs to the menu, so loading a match must hide it. The hierarchy check
    // also counts a hidden parent.
    EXPECT_FALSE(demo->visualObject->activeInHierarchy());
}
