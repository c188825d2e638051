// The player's touch layout on the real control overlay: floating joystick, left-handed
// mirror, sizes and opacity, driven by touches as a finger would.
#include <gtest/gtest.h>

#include "control/control_layout.h"
#include "control/touch_layout.h"
#include "control_world.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace lb::test {
namespace {

struct Overlay {
    Scene scene;
    UISystem* ui = nullptr;
    InputSystem* input = nullptr;
    GameObject* root = nullptr;
    UIGamePad* pad = nullptr;
    ControlLayout* layout = nullptr;

    explicit Overlay(const TouchLayout* stored = nullptr) {
        Prefs::Use(scene, KeyValueStore::OpenInMemory());
        if (stored) stored->Save(Prefs::Of(scene));
        ui = UISystem::Install(scene);
        input = InputSystem::Of(scene);
        input->SetScreenSize(1280, 720);
        root = scene.Instantiate(Content::GetTemplate("ui/control_overlay"));
        root->SetActive(true);
        pad = root->GetComponent<Controller>()->moveJoystick;
        layout = root->GetComponent<ControlLayout>();
        scene.RunFrames(1);
    }
    Vec2 Pos(GameObject* g) const {
        Vec3 p = g->transform().Position();
        return {p.x, p.y};
    }
    Vec2 Base() const { return Pos(pad->center); }
    Vec2 Node(const char* path) const { return Pos(root->Find(path)); }
    void Touch(TouchEvent::Type t, int64_t finger, Vec2 uiPoint) {
        Vec2 s = ui->UIToScreen(uiPoint);
        input->InjectTouch(t, finger, {s.x, static_cast<float>(ui->ScreenHeight()) - s.y});
        scene.Frame(kFrame);
    }
    void Apply(const TouchLayout& t) {
        layout->Apply(t);
        scene.Frame(kFrame);
    }
};

TEST(TouchLayout, AFloatingJoystickBaseAppearsWhereTheThumbLandsOnTheLeftHalf) {
    Overlay o;
    TouchLayout t;
    t.floatingJoystick = true;
    o.Apply(t);
    const Vec2 rest = o.Base();
    struct Case {
        Vec2 at;
        bool takes;
    };
    const Case cases[] = {
        {{-300, 100}, true},    // middle of the left half
        {{-620, -340}, true},   // bottom-left corner
        {{-20, 150}, true},     // just left of the middle line
        {{200, -100}, false},   // right half: the buttons' side
        {{-400, 300}, false},   // the top row stays with the power-ups
    };
    for (const Case& c : cases) {
        o.Touch(TouchEvent::Type::Down, 1, c.at);
        EXPECT_EQ(o.pad->mPressed, c.takes) << c.at.x << "," << c.at.y;
        if (c.takes) {
            EXPECT_NEAR(o.Base().x, c.at.x, 1e-3f);
            EXPECT_NEAR(o.Base().y, c.at.y, 1e-3f);
            EXPECT_EQ(o.pad->Value(), (Vec2{0, 0}));  // the knob starts under the thumb
            o.Touch(TouchEvent::Type::Move, 1, c.at + Vec2{200, 0});
            EXPECT_NEAR(o.pad->Value().x, 1.0f, 1e-4f);
            EXPECT_NEAR(o.Base().x, c.at.x, 1e-3f);  // the base stays put while steering
        } else {
            EXPECT_EQ(o.Base(), rest);
        }
        o.Touch(TouchEvent::Type::Up, 1, c.at);
        EXPECT_EQ(o.Base(), rest) << "the base goes back to its rest place";
        EXPECT_EQ(o.pad->Value(), (Vec2{0, 0}));
    }
    // Fixed again: a touch far from the base does not move it.
    t.floatingJoystick = false;
    o.Apply(t);
    o.Touch(TouchEvent::Type::Down, 1, {-300, 100});
    EXPECT_FALSE(o.pad->mPressed);
    EXPECT_EQ(o.Base(), rest);
}

TEST(TouchLayout, LeftHandedMirrorsJoystickAndButtonsAndTheFloatingHalf) {
    Overlay o;
    const Vec2 joystick = o.Node("Joystick"), attack = o.Node("Attack"), jump = o.Node("Jump");
    ASSERT_LT(joystick.x, 0);
    ASSERT_GT(attack.x, 0);
    TouchLayout t;
    t.leftHanded = true;
    o.Apply(t);
    for (auto [name, before] : {std::pair{"Joystick", joystick}, {"Attack", attack}, {"Jump", jump}}) {
        EXPECT_NEAR(o.Node(name).x, -before.x, 1e-3f) << name;
        EXPECT_NEAR(o.Node(name).y, before.y, 1e-3f) << name;
    }
    t.floatingJoystick = true;
    o.Apply(t);
    o.Touch(TouchEvent::Type::Down, 1, {-300, 0});
    EXPECT_FALSE(o.pad->mPressed) << "the left half now holds the buttons";
    o.Touch(TouchEvent::Type::Up, 1, {-300, 0});
    o.Touch(TouchEvent::Type::Down, 2, {150, -50});
    EXPECT_TRUE(o.pad->mPressed);
    EXPECT_NEAR(o.Base().x, 150, 1e-3f);
    // Back to the right hand: everything where the template put it.
    o.Touch(TouchEvent::Type::Up, 2, {150, -50});
    o.Apply(TouchLayout{});
    EXPECT_EQ(o.Node("Joystick"), joystick);
    EXPECT_EQ(o.Node("Attack"), attack);
}

TEST(TouchLayout, ALargeJoystickKeepsTheKnobUnderTheFinger) {
    Overlay o;
    TouchLayout t;
    t.joystickSize = TouchLayout::Large;
    t.buttonSize = TouchLayout::Small;
    o.Apply(t);
    EXPECT_FLOAT_EQ(o.root->Find("Attack")->transform().LocalScale().x, 0.8f);
    const Vec2 base = o.Base();
    o.Touch(TouchEvent::Type::Down, 1, base + Vec2{50, 0});
    EXPECT_NEAR(o.Pos(o.pad->joystickNum).x, base.x + 50, 1e-3f);
    EXPECT_NEAR(o.pad->Value().x, 50 / (80 * 1.25f), 1e-4f);
    o.Touch(TouchEvent::Type::Move, 1, base + Vec2{500, 0});
    EXPECT_NEAR(o.Pos(o.pad->joystickNum).x, base.x + 100, 1e-3f);  // the rim, scaled with the base
}

TEST(TouchLayout, TheStoredLayoutIsAppliedWhenTheOverlayStartsAndValuesAreKeptInRange) {
    TouchLayout stored;
    stored.leftHanded = true;
    stored.opacity = 0.5f;
    Overlay o(&stored);
    EXPECT_EQ(o.layout->Current(), stored);
    EXPECT_GT(o.Node("Joystick").x, 0);
    for (UIWidget* w : o.root->GetComponentsInChildren<UIWidget>(true)) EXPECT_FLOAT_EQ(w->alpha, 0.5f);
    // A store edited by hand cannot make the controls invisible or pick a size that does not exist.
    Prefs::Of(o.scene).SetFloat("TouchOpacity", 0.0f);
    Prefs::Of(o.scene).SetInt("TouchJoystickSize", 7);
    TouchLayout read = TouchLayout::Load(Prefs::Of(o.scene));
    EXPECT_FLOAT_EQ(read.opacity, TouchLayout::kMinOpacity);
    EXPECT_EQ(read.joystickSize, TouchLayout::Large);
}

}  // namespace
}  // namespace lb::test
