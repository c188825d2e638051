// A versus match on the real game scene: a person who does nothing against the computer,
// one round to win; the quick-play progress is left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/game_scene_fixture.h"
#include "body/character_information.h"
#include "body/character_renderer.h"
#include "combat/explosion.h"
#include "match/versus_match.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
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
    const int coins = PersistenData::Coin(*scene);
    // The default of -1 tells a level that was never written from a stored 0, so the comparison at
    // the end also notices a key that was newly created.
    const int level = Prefs::Of(*scene).GetInt("QuickPlayLevel", -1);
    VersusSlots slots;
    ASSERT_TRUE(VersusSlots::Parse("kb1,cpu,none,none", slots, nullptr));
    auto* vm = scene->CreateObject("Versus")->AddComponent<VersusMatch>();
    // One won round decides the match. The score is replaced before Begin, so the match runs with
    // it from its first round.
    vm->score = VersusScore(1);
    vm->Begin(slots);
    // Runs frame by frame for at most 90 seconds of game time and stops as soon as the match is
    // over. The assertion after it tells a finished match from a timeout.
    for (int i = 0; i < 60 * 90 && vm->MatchesFinished() == 0; ++i) scene->Frame(1.0f / 60);
    ASSERT_EQ(vm->MatchesFinished(), 1);
    // Every round is taken by the one left standing, or is a draw; the first to one round wins.
    auto rounds = EventsNamed("round_end");
    ASSERT_GE(rounds.size(), 1u);
    // A draw reports a null winner and does not count, so several rounds may be played although
    // only one is decided.
    int decided = 0;
    for (size_t r = 0; r < rounds.size(); ++r) {
        EXPECT_EQ(rounds[r]["round"], static_cast<int>(r) + 1);
        if (!rounds[r]["winner"].is_null()) ++decided;
    }
    EXPECT_EQ(decided, 1) << "the match ends with its first decided round";
    auto end = EventsNamed("versus_end");
    ASSERT_EQ(end.size(), 1u);
    // The decided round is the one that ended the match, so its winner is a number and can serve
    // as an index into the scores.
    const auto& last = rounds.back();
    EXPECT_EQ(end[0]["winner"], last["winner"]);
    EXPECT_EQ(last["scores"][last["winner"].get<int>()], 1);
    EXPECT_EQ(last["scores"][2], 0) << "empty slots never score";
    EXPECT_TRUE(vm->Scoreboard()->IsShown());
    EXPECT_EQ(Count("match_start"), 0u) << "no quick-play match was started";
    EXPECT_EQ(PersistenData::Coin(*scene), coins);
    EXPECT_EQ(Prefs::Of(*scene).GetInt("QuickPlayLevel", -1), level);
}

TEST_F(VersusScene, ARoundCountsDownWithEveryoneFrozenThenFights) {
    UISystem::Install(*scene);
    InputSystem* input = InputSystem::Of(*scene);
    VersusSlots slots;
    // Both seats are people and no computer plays, so the only movement asked for is that of the
    // key injected below.
    ASSERT_TRUE(VersusSlots::Parse("kb1,kb2,none,none", slots, nullptr));
    auto* vm = scene->CreateObject("Versus")->AddComponent<VersusMatch>();
    vm->Begin(slots);
    scene->RunFrames(2);
    ASSERT_NE(vm->Stickmen()[0].Get(), nullptr);
    const Vec3 start = vm->Stickmen()[0]->mainRig->Position();
    input->InjectKey(Key::D, true);  // running from the first moment changes nothing until "Fight!"
    std::vector<std::string> shown;
    // The fourth countdown event is the one for "Fight!". The limit of four seconds keeps a
    // countdown that never ends from hanging the test.
    for (int i = 0; i < 60 * 4 && Count("countdown") < 4; ++i) {
        scene->Frame(1.0f / 60);
        const std::string& c = vm->Scoreboard()->Centre();
        // A text stays up for many frames, so it is stored only when it differs from the one
        // before. Empty text between messages is skipped.
        if (!c.empty() && (shown.empty() || shown.back() != c)) shown.push_back(c);
        // The count is checked again because the frame just run may have raised the fourth event,
        // and from then on the stickman is allowed to move.
        if (Count("countdown") < 4)
            EXPECT_NEAR(vm->Stickmen()[0]->mainRig->Position().z, start.z, 0.05f) << "frozen during the countdown";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Fight!"}));
    // The key is still held from before the countdown, so two seconds of fighting must show a
    // clear run. The distance is taken without its sign, so either direction counts.
    for (int i = 0; i < 60 * 2; ++i) scene->Frame(1.0f / 60);
    input->InjectKey(Key::D, false);
    EXPECT_EQ(vm->Scoreboard()->Centre(), "") << "the message goes once the fight is on";
    EXPECT_GT(std::fabs(vm->Stickmen()[0]->mainRig->Position().z - start.z), 0.5f) << "free to run after it";
}

TEST_F(VersusScene, BoxesFallInARoundAndGoWhenItEnds) {
    VersusSlots slots;
    ASSERT_TRUE(VersusSlots::Parse("kb1,kb2,none,none", slots, nullptr));
    auto* vm = scene->CreateObject("Versus")->AddComponent<VersusMatch>();
    // A chance of 100 makes the boxes certain instead of leaving them to the draw. It is set
    // before Begin so that the first round already has it.
    vm->boxChance = 100;
    vm->Begin(slots);
    for (int i = 0; i < 60 * 20 && Count("box") == 0; ++i) scene->Frame(1.0f / 60);
    ASSERT_GT(Count("box"), 0u) << "boxes fall as in quick play's waves";
    EXPECT_FALSE(game->createdBox.empty());
    // No key is pressed, so the round has to end without either person acting. Otherwise the limit
    // of 90 seconds stops the loop and the count below fails.
    for (int i = 0; i < 60 * 90 && Count("round_end") == 0; ++i) scene->Frame(1.0f / 60);
    ASSERT_EQ(Count("round_end"), 1u);
    scene->RunFrames(2);
    EXPECT_TRUE(game->createdBox.empty());
    // The scene is searched as well as the list, since a box could be dropped from createdBox and
    // still be alive.
    EXPECT_TRUE(scene->FindObjectsOfType<BombCrate>().empty()) << "no box outlives its round";
    // The count of events is taken after the round has ended, so any box that falls in the next
    // two seconds would raise it.
    const size_t boxes = Count("box");
    for (int i = 0; i < 60 * 2; ++i) scene->Frame(1.0f / 60);
    EXPECT_EQ(Count("box"), boxes) << "none falls during the scoreboard";
}

}  // namespace
}  // namespace lb::test

namespace lb::test {
namespace {

// Fixture for the lobby tests. input starts as null, and a test must set it from the scene before
// its first Press.
struct LobbyScene : GameSceneTest {
    LobbyScene() : GameSceneTest(8) {}
    InputSystem* input = nullptr;
    // Holds the key for one frame and releases it for another. The released frame is what makes
    // two presses of the same key count as two, as in joining and then leaving with F.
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
    // Only the second keyboard is left, and one taken slot is not enough to start.
    EXPECT_FALSE(lobby->slots.Playable());
    lobby->TapSlot(3);
    EXPECT_EQ(lobby->slots.At(3).seat, VersusSeat::Computer);
    lobby->FightButton();
    auto start = EventsNamed("versus_start");
    ASSERT_EQ(start.size(), 1u);
    // Slots keep their places: the one freed by the first keyboard stays "none", and the others
    // are not moved up to fill it.
    EXPECT_EQ(start[0]["slots"], nlohmann::json::array({"none", "kb2", "none", "cpu"}));
    EXPECT_FALSE(lobby->IsShown());
}

TEST_F(LobbyScene, PeoplePickAFreeColourAndAnOwnedOutfitThatTheirStickmenWear) {
    UISystem::Install(*scene);
    input = InputSystem::Of(*scene);
    // Owned: Classic and Ninja; Bandana and Top Hat in between are not.
    PersistenData::SetOutfitLevel(*scene, 0, 0);
    PersistenData::SetOutfitLevel(*scene, 3, 2);
    // Ownership depends on the key being there, not on a level above 0: outfit 0 is owned at level
    // 0, while an outfit without a key reads as -1.
    for (int id : {1, 2, 4, 5, 6, 7}) Prefs::Of(*scene).DeleteKey("Outfit" + std::to_string(id));
    const int usingOutfit = PersistenData::UsingOutfit(*scene);
    auto* lobby = scene->FindObjectOfType<VersusLobby>(true);
    ASSERT_NE(lobby, nullptr);
    const int colours = static_cast<int>(lobby->palette.size());
    ASSERT_GE(colours, 5);
    lobby->Open();
    scene->RunFrames(1);
    Press(Key::F);
    Press(Key::K);
    ASSERT_EQ(lobby->looks.At(0).color, 0);
    ASSERT_EQ(lobby->looks.At(1).color, 1);
    EXPECT_EQ(lobby->OwnedOutfits(), (std::vector<int>{0, 3}));
    // Each row: a key, the slot it moves, and that slot's colour and outfit afterwards.
    struct Step { Key key; int slot; int color; int outfit; const char* why; };
    // The rows build on each other, so their order matters. With colours 0 and 1 worn, D takes
    // slot 0 from 0 past 1 to 2, and A takes it back past 1 to 0. Left then takes slot 1 from 1
    // past 0 round to the last colour, and Right wraps it back past 0 to 1.
    const Step steps[] = {
        {Key::D, 0, 2, 0, "right of the left keys skips the colour slot 2 wears"},
        {Key::A, 0, 0, 0, "and back, skipping it again"},
        {Key::Left, 1, colours - 1, 0, "the right keys wrap round past the taken first colour"},
        {Key::Right, 1, 1, 0, "and back"},
        {Key::S, 0, 0, 3, "down: the next owned outfit, not the unowned ones between"},
        {Key::S, 0, 0, 0, "wraps round to the first"},
        {Key::W, 0, 0, 3, "up goes the other way"},
        {Key::Down, 1, 1, 3, "the right keys pick their own"},
    };
    for (const Step& st : steps) {
        Press(st.key);
        EXPECT_EQ(lobby->looks.At(st.slot).color, st.color) << st.why;
        EXPECT_EQ(lobby->looks.At(st.slot).outfit, st.outfit) << st.why;
        // Checked after each step, so a clash that a later step would undo is noticed as well.
        // Outfits have no such rule: in the last row both wear 3.
        EXPECT_NE(lobby->looks.At(0).color, lobby->looks.At(1).color) << st.why;
    }
    lobby->TapSlot(2);  // the computer takes a colour nobody wears
    const int cpuColour = lobby->looks.At(2).color;
    EXPECT_NE(cpuColour, lobby->looks.At(0).color);
    EXPECT_NE(cpuColour, lobby->looks.At(1).color);
    // Slot 0 moves on from colour 0 and has to pass over the computer's colour as well as the
    // other person's.
    Press(Key::D);
    EXPECT_NE(lobby->looks.At(0).color, cpuColour);

    lobby->FightButton();
    scene->RunFrames(3);
    auto* vm = scene->FindObjectOfType<VersusMatch>(true);
    ASSERT_NE(vm, nullptr);
    // The three taken slots are compared with what the lobby still holds after the match has
    // begun. The colour there is an index into the palette, while the outfit is an id.
    for (int i = 0; i < 3; ++i) {
        CharacterInformation* c = vm->Stickmen()[static_cast<size_t>(i)].Get();
        ASSERT_NE(c, nullptr);
        const Color want = lobby->palette[static_cast<size_t>(lobby->looks.At(i).color)];
        EXPECT_EQ(c->characterRenderer->baseColor, want) << "slot " << i;
        ASSERT_TRUE(c->activeOutfit.has_value());
        EXPECT_EQ(c->activeOutfit->id, lobby->looks.At(i).outfit) << "slot " << i;
    }
    // The outfits reach the stickmen through the lobby's looks, so wearing one in a match must not
    // change the saved choice.
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), usingOutfit) << "the quick-play choice is left alone";
    EXPECT_EQ(PersistenData::GetOutfitLevel(*scene, 1), -1);
}

}  // namespace
}  // namespace lb::test
