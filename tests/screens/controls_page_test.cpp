// The Controls page and the difficulty row of the options on the real game scene,
// driven by taps and key presses through the input system as a player drives them.
#include <gtest/gtest.h>

#include "control/control_layout.h"
#include "control/controller.h"
#include "control/opponent_difficulty.h"
#include "match/game_scene_fixture.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "screens/controls_ui.h"
#include "screens/menu_ui.h"
#include "screens/options_ui.h"

using namespace lb;

namespace {
// Runs the game scene with the UI and input systems and acts on it by object path. A tap or key
// press goes in as input events followed by frames, so the widgets react through their normal
// handling; results are then read from labels, stored preferences and the live controller.
struct ControlsPage : test::GameSceneTest {
    ControlsPage() : GameSceneTest(9) {}
    UISystem* ui = nullptr;
    InputSystem* input = nullptr;
    void Configure() override {
        ui = UISystem::Install(*scene);
        input = InputSystem::Of(*scene);
    }
    // Tries the path under each root in turn and returns the first match, or null when there is
    // none.
    GameObject* Find(const std::string& path) const {
        for (GameObject* r : scene->Roots())
            if (GameObject* g = r->Find(path)) return g;
        return nullptr;
    }
    void Tap(const std::string& path) {
        GameObject* g = Find(path);
        // A failed ASSERT leaves only this helper. The test goes on, and the printed path tells
        // which tap missed.
        ASSERT_NE(g, nullptr) << path;
        Vec3 p = g->transform().Position();
        Vec2 s = ui->UIToScreen({p.x, p.y});
        // The UI gives y from the bottom of the screen, while touches count from the top, so y is
        // flipped: 100 on a screen 720 high becomes 620.
        Vec2 px{s.x, static_cast<float>(ui->ScreenHeight()) - s.y};
        input->InjectTouch(TouchEvent::Type::Down, 1, px);
        // Down and up each get a frame of their own, so the input system sees a press and then a
        // release.
        scene->RunFrames(1);
        input->InjectTouch(TouchEvent::Type::Up, 1, px);
        scene->RunFrames(1);
    }
    void Press(Key k) {
        input->InjectKey(k, true);
        scene->RunFrames(1);
        input->InjectKey(k, false);
        scene->RunFrames(1);
    }
    // The path must name an existing object with a label, as neither lookup is checked.
    std::string Text(const std::string& path) const { return Find(path)->GetComponent<UILabel>()->GetText(); }
    // Passing true lets the search find a page that is hidden, which the tests need when they
    // check that it is closed.
    ControlsUI* Page() const { return scene->FindObjectOfType<ControlsUI>(true); }
    OptionsUI* Options() const { return scene->FindObjectOfType<OptionsUI>(true); }
};
}  // namespace

TEST_F(ControlsPage, OpensFromTheOptionsAndBackReturnsThere) {
    game->menuUI->ShowOptions();
    scene->RunFrames(1);
    Tap("Options/Window/Controls");
    ASSERT_TRUE(Page()->IsShown());
    EXPECT_FALSE(Options()->IsShown());
    EXPECT_EQ(Text("Controls/Window/Bindings/Jump/Key/Label"), "\u2191 / W / Space");
    EXPECT_EQ(Text("Controls/Window/Bindings/Pause/Pad/Label"), "Start");
    Tap("Controls/Window/Back");
    EXPECT_FALSE(Page()->IsShown());
    EXPECT_TRUE(Options()->IsShown());
}

TEST_F(ControlsPage, ARefusedKeySaysWhoHasItAndAFreeOneIsStoredAndUsedAtOnce) {
    game->menuUI->ShowOptions();
    scene->RunFrames(1);
    Tap("Options/Window/Controls");
    Tap("Controls/Window/Bindings/Attack/Key");
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Key/Label"), "Press a key\u2026");
    // W belongs to Jump by default, so it is refused: the label returns to the old keys and
    // nothing is stored.
    Press(Key::W);
    EXPECT_EQ(Text("Controls/Window/Message"), "W is already used for Jump");
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Key/Label"), "J / X") << "nothing changed";
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("BindKeysAttack"));

    // The refusal ended the wait for a key, so the row has to be tapped again before K can be
    // caught.
    Tap("Controls/Window/Bindings/Attack/Key");
    Press(Key::K);
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Key/Label"), "K");
    // The new key replaces both defaults, J and X, instead of joining them.
    EXPECT_EQ(Prefs::Of(*scene).GetString("BindKeysAttack", ""), "K");
    EXPECT_EQ(game->playerController->Bindings().ActionOfKey(Key::K), ControlAction::Attack)
        << "the overlay drives attacks with K from now on";

    // A gamepad button the same way: Jump's A is refused, a free B is taken.
    Tap("Controls/Window/Bindings/Attack/Pad");
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Pad/Label"), "Press a button\u2026");
    input->InjectPadButton(PadButton::A, true);
    scene->RunFrames(1);
    input->InjectPadButton(PadButton::A, false);
    scene->RunFrames(1);
    EXPECT_EQ(Text("Controls/Window/Message"), "A is already used for Jump");
    Tap("Controls/Window/Bindings/Attack/Pad");
    input->InjectPadButton(PadButton::B, true);
    scene->RunFrames(1);
    input->InjectPadButton(PadButton::B, false);
    scene->RunFrames(1);
    EXPECT_EQ(Prefs::Of(*scene).GetString("BindPadAttack", ""), "B");
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Pad/Label"), "B");

    Tap("Controls/Window/Reset");
    EXPECT_EQ(Text("Controls/Window/Bindings/Attack/Key/Label"), "J / X");
    // Reset removes the stored entries rather than writing the defaults. A missing entry means the
    // default binding.
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("BindKeysAttack"));
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("BindPadAttack"));
    // Count stands for no action: K is free again in the running controller, not just in the
    // stored settings.
    EXPECT_EQ(game->playerController->Bindings().ActionOfKey(Key::K), ControlAction::Count);
}

TEST_F(ControlsPage, TouchLayoutChangesAreStoredAndReachTheOverlayAtOnce) {
    game->menuUI->ShowOptions();
    scene->RunFrames(1);
    Tap("Options/Window/Controls");
    // The overlay sits on the same object as the player controller. It is fetched before the taps,
    // so the comparison below shows that this very instance was updated.
    auto* overlay = game->playerController->gameObject()->GetComponent<ControlLayout>();
    ASSERT_NE(overlay, nullptr);
    Tap("Controls/Window/Touch/LeftHanded/Value");
    Tap("Controls/Window/Touch/JoystickMode/Value");
    Tap("Controls/Window/Touch/JoystickSize/Value");
    Tap("Controls/Window/Touch/Opacity/Value");
    // Read back from the preferences and not from the page, so the check covers what a later start
    // would load.
    TouchLayout stored = TouchLayout::Load(Prefs::Of(*scene));
    EXPECT_TRUE(stored.leftHanded);
    EXPECT_TRUE(stored.floatingJoystick);
    EXPECT_EQ(stored.joystickSize, TouchLayout::Large);
    EXPECT_FLOAT_EQ(stored.opacity, 0.8f);
    EXPECT_EQ(overlay->Current(), stored);
    EXPECT_EQ(Text("Controls/Window/Touch/JoystickMode/Value/Label"), "Floating");
    EXPECT_EQ(Text("Controls/Window/Touch/Opacity/Value/Label"), "80 %");
}

TEST_F(ControlsPage, TheDifficultyRowCyclesAndStores) {
    game->menuUI->ShowOptions();
    scene->RunFrames(1);
    EXPECT_EQ(Text("Options/Window/Difficulty/Name/Label"), "Normal");
    // One tap moves on one level: Normal to Hard, then from Hard round to Easy. Each step is
    // stored at once.
    Tap("Options/Window/Difficulty/Name");
    EXPECT_EQ(OpponentDifficulty::Stored(*scene), Difficulty::Hard);
    EXPECT_EQ(Text("Options/Window/Difficulty/Name/Label"), "Hard");
    Tap("Options/Window/Difficulty/Name");
    EXPECT_EQ(OpponentDifficulty::Stored(*scene), Difficulty::Easy);
    EXPECT_EQ(Text("Options/Window/Difficulty/Name/Label"), "Easy");
    // --difficulty plays one run at another level without touching the stored choice.
    scene->AddSystem(std::make_unique<DifficultyOverride>(Difficulty::Hard));
    EXPECT_EQ(OpponentDifficulty::Current(*scene), Difficulty::Hard);
    EXPECT_EQ(OpponentDifficulty::Stored(*scene), Difficulty::Easy);
}
