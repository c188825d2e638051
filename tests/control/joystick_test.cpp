/*
 * Feeds touches to the joystick of the control overlay and checks the knob, the tilt and which
 * finger steers. Pad sets up the overlay without a match. The tests give points in UI units
 * relative to Base; Touch turns them into raster pixels, injects them and runs one frame, so the
 * result can be read straight afterwards. The tilt is the knob's offset divided by the radius.
 */
#include <gtest/gtest.h>

#include "control_world.h"

namespace lb::test {
namespace {

/// The control overlay alone on a screen of the given size.
struct Pad {
    Scene scene;
    UISystem* ui = nullptr;
    InputSystem* input = nullptr;
    UIGamePad* pad = nullptr;
    GameObject* knob = nullptr;

    explicit Pad(int w = 1280, int h = 720) {
        Prefs::Use(scene, KeyValueStore::OpenInMemory());
        // The display and the input system get the same size, so that touch pixels and the UI
        // layout refer to one screen.
        Display::Of(scene).width = w;
        Display::Of(scene).height = h;
        ui = UISystem::Install(scene);
        input = InputSystem::Of(scene);
        input->SetScreenSize(w, h);
        GameObject* overlay = scene.Instantiate(Content::GetTemplate("ui/control_overlay"));
        overlay->SetActive(true);  // the match controller shows it at the start of play
        pad = overlay->GetComponent<Controller>()->moveJoystick;
        knob = pad->joystickNum;
        scene.RunFrames(1);
    }
    Vec2 Base() const {
        Vec3 b = pad->center->transform().Position();
        return {b.x, b.y};
    }
    Vec2 Knob() const {
        Vec3 k = knob->transform().LocalPosition();
        return {k.x, k.y};
    }
    // The UI counts screen y from the bottom and touch input counts it from the top, so y is
    // subtracted from the screen height.
    Vec2 Raster(Vec2 ui) const {
        Vec2 s = this->ui->UIToScreen(ui);
        return {s.x, static_cast<float>(this->ui->ScreenHeight()) - s.y};
    }
    void Touch(TouchEvent::Type t, int64_t finger, Vec2 uiPoint) {
        input->InjectTouch(t, finger, Raster(uiPoint));
        scene.Frame(kFrame);
    }
};

TEST(Joystick, TheKnobFollowsTheTouchWithinTheRadius) {
    Pad p;
    ASSERT_FLOAT_EQ(p.pad->joystickRadius, 80);
    const Vec2 base = p.Base();
    p.Touch(TouchEvent::Type::Down, 1, base + Vec2{30, -40});
    EXPECT_NEAR(p.Knob().x, 30, 1e-3f);
    EXPECT_NEAR(p.Knob().y, -40, 1e-3f);
    // With a radius of 80, the offset (30, -40) gives 30 / 80 = 0.375 and -40 / 80 = -0.5.
    EXPECT_NEAR(p.pad->Value().x, 0.375f, 1e-4f);
    EXPECT_NEAR(p.pad->Value().y, -0.5f, 1e-4f);
    // 200 units to the right: held at the rim, full tilt.
    p.Touch(TouchEvent::Type::Move, 1, base + Vec2{200, 0});
    EXPECT_NEAR(p.Knob().x, 80, 1e-3f);
    EXPECT_NEAR(p.Knob().y, 0, 1e-3f);
    EXPECT_NEAR(p.pad->Value().x, 1.0f, 1e-5f);
    // Diagonally far out: the direction is kept, the length is the radius.
    p.Touch(TouchEvent::Type::Move, 1, base + Vec2{-300, 300});
    EXPECT_NEAR(p.pad->Value().Magnitude(), 1.0f, 1e-4f);
    // The touch lies at 45 degrees, so at full tilt each axis has the size of the square root of a
    // half, about 0.707.
    EXPECT_NEAR(p.pad->Value().x, -std::sqrt(0.5f), 1e-4f);
    p.Touch(TouchEvent::Type::Up, 1, base + Vec2{-300, 300});
    EXPECT_EQ(p.Knob(), (Vec2{0, 0}));
    EXPECT_FALSE(p.pad->mPressed);
}

TEST(Joystick, ASecondFingerIsIgnoredAndEitherReleaseRecentres) {
    Pad p;
    const Vec2 base = p.Base();
    p.Touch(TouchEvent::Type::Down, 100, base + Vec2{40, 0});
    // The id is remembered rather than compared with 100, since it need not equal the finger
    // number given to the input system.
    const int owner = p.pad->mTouchID;
    p.Touch(TouchEvent::Type::Down, 200, base + Vec2{-40, 10});
    EXPECT_EQ(p.pad->mTouchID, owner);
    EXPECT_NEAR(p.Knob().x, 40, 1e-3f);
    p.Touch(TouchEvent::Type::Move, 200, base + Vec2{-60, 0});
    EXPECT_NEAR(p.Knob().x, 40, 1e-3f);  // the second finger does not steer
    p.Touch(TouchEvent::Type::Move, 100, base + Vec2{50, 5});
    EXPECT_NEAR(p.Knob().x, 50, 1e-3f);
    // Lifting the second finger recentres and frees the joystick.
    p.Touch(TouchEvent::Type::Up, 200, base + Vec2{-60, 0});
    // The first finger is still down at this point, yet the knob has to be back in the centre.
    EXPECT_EQ(p.Knob(), (Vec2{0, 0}));
    EXPECT_FALSE(p.pad->mPressed);
}

TEST(Joystick, SteeringIsNoClick) {
    Pad p;
    int clicks = 0;
    p.pad->gameObject()->GetComponent<UITouchArea>()->onClick.Subscribe(&p, [&] { ++clicks; });
    const Vec2 base = p.Base();
    p.Touch(TouchEvent::Type::Down, 1, base);
    p.Touch(TouchEvent::Type::Move, 1, base + Vec2{60, 0});
    p.Touch(TouchEvent::Type::Up, 1, base + Vec2{60, 0});
    EXPECT_EQ(clicks, 0);
}

TEST(Joystick, PixelsBecomeUIUnitsOnALargeScreen) {
    Pad p(2560, 1440);
    // 1920 is 640 pixels right of the centre at 1280, which makes 320 UI units at two pixels each.
    EXPECT_EQ(p.ui->ScreenToUI({1920, 720}), (Vec2{320, 0}));
    const Vec2 base = p.Base();
    // Work the raster pixel out by hand: twice the UI units, y down from the top.
    Vec2 ui = base + Vec2{30, 20};
    Vec2 px{ui.x * 2 + 1280, 1440 - (ui.y * 2 + 720)};
    // Injected directly, past the Raster helper, so that the UI's conversion is not checked
    // against itself. The expected tilt is 30 / 80 = 0.375 and 20 / 80 = 0.25.
    p.input->InjectTouch(TouchEvent::Type::Down, 5, px);
    p.scene.Frame(kFrame);
    EXPECT_NEAR(p.pad->Value().x, 0.375f, 1e-4f);
    EXPECT_NEAR(p.pad->Value().y, 0.25f, 1e-4f);
}

TEST(Joystick, ResetPutsTheKnobBack) {
    Pad p;
    p.Touch(TouchEvent::Type::Down, 1, p.Base() + Vec2{20, 20});
    // The finger has not been lifted and no further frame runs, so the reset must take effect at
    // once.
    p.pad->ResetJoyStick();
    EXPECT_EQ(p.pad->Value(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace lb::test
