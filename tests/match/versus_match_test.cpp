// A versus match on the real game scene: a person who does nothing against the computer,
// one round to win; the quick-play progress is left alone.
#include <gtest/gtest.h>

#include "match/game_scene_fixture.h"
#include "match/versus_match.h"
#include "platform/core/scene.h"
#include "progress/persisten_data.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "screens/versus_lobby.h"
#include "screens/versus_scoreboard.h"

namespace lb::test {
namespace {

struct VersusScene : GameSceneTest {
    VersusScene() : GameSceneTest(6) {}
};

TEST_F(VersusScene, TheLastStandingTakesTheRoundAndTheMatchAndNoProgressIsWritten) {
    const int coins = PersistenData::Coin();
    const int level = Prefs::Current().GetInt("QuickPlayLevel", -1);
    VersusSlots slots;
    ASSERT_TRUE(VersusSlots::Parse("kb1,cpu,none,none", slots, nullptr));
    auto* vm = scene->CreateObject("Versus")->AddComponent<VersusMatch>();
    vm->score = VersusScore(1);
    vm->Begin(slots);
    for (int i = 0; i < 60 * 90 && vm->MatchesFinished() == 0; ++i) scene->Frame(1.0f / 60);
    ASSERT_EQ(vm->MatchesFinished(), 1);
    // Every round is taken by the one left standing, or is a draw; the first to one round wins.
    auto rounds = EventsNamed("round_end");
    ASSERT_GE(rounds.size(), 1u);
    int decided = 0;
    for (size_t r = 0; r < rounds.size(); ++r) {
        EXPECT_EQ(rounds[r]["round"], static_cast<int>(r) + 1);
        if (!rounds[r]["winner"].is_null()) ++decided;
    }
    EXPECT_EQ(decided, 1) << "the match ends with its first decided round";
    auto end = EventsNamed("versus_end");
    ASSERT_EQ(end.size(), 1u);
    const auto& last = rounds.back();
    EXPECT_EQ(end[0]["winner"], last["winner"]);
    EXPECT_EQ(last["scores"][last["winner"].get<int>()], 1);
    EXPECT_EQ(last["scores"][2], 0) << "empty slots never score";
    EXPECT_TRUE(vm->Scoreboard()->IsShown());
    EXPECT_EQ(Count("match_start"), 0u) << "no quick-play match was started";
    EXPECT_EQ(PersistenData::Coin(), coins);
    EXPECT_EQ(Prefs::Current().GetInt("QuickPlayLevel", -1), level);
}

}  // namespace
}  // namespace lb::test

namespace lb::test {
namespace {

struct LobbyScene : GameSceneTest {
    LobbyScene() : GameSceneTest(8) {}
    InputSystem* input = nullptr;
    void Press(Key k) {
        input->InjectKey(k, true);
        scene->RunFrames(1);
        input->InjectKey(k, false);
        scene->RunFrames(1);
    }
};

TEST_F(LobbyScene, PeopleJoinAndLeaveByTheirAttackKeyAndFightStartsTheMatch) {
    UISystem::Install(*scene);
    input = InputSystem::Of(*scene);
    auto* lobby = scene->FindObjectOfType<VersusLobby>(true);
    ASSERT_NE(lobby, nullptr);
    lobby->Open();
    scene->RunFrames(1);
    Press(Key::F);
    Press(Key::K);
    EXPECT_EQ(lobby->slots.At(0).seat, VersusSeat::Keyboard1);
    EXPECT_EQ(lobby->slots.At(1).seat, VersusSeat::Keyboard2);
    Press(Key::F);
    EXPECT_EQ(lobby->slots.At(0).seat, VersusSeat::None) << "pressing again leaves";
    EXPECT_FALSE(lobby->slots.Playable());
    lobby->TapSlot(3);
    EXPECT_EQ(lobby->slots.At(3).seat, VersusSeat::Computer);
    lobby->FightButton();
    auto start = EventsNamed("versus_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["slots"], nlohmann::json::array({"none", "kb2", "none", "cpu"}));
    EXPECT_FALSE(lobby->IsShown());
}

}  // namespace
}  // namespace lb::test
