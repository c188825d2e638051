/*
 * Drives the input system one frame at a time: events are injected or submitted first, take effect
 * when the scene runs its next frame, and are then read back as key, touch and gamepad state.
 * Edges such as down and up are checked in the very frame that handled them, since the next frame
 * clears them. The last test sends one script both through SDL's queue and straight into a second
 * world, and expects the same result from both.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

namespace lb {
namespace {

struct InputWorld {
    Scene scene;
    // Must stay below scene, because members are initialised in declaration order. The scene owns
    // the system, so this pointer lives only as long as the scene.
    InputSystem* input = scene.AddSystem(std::make_unique<InputSystem>());
    void Frame() { scene.Frame(1.0f / 60.0f); }
};

TEST(Input, KeyDownAndUpLastOneFrameWhileHeldLastsUntilRelease) {
    InputWorld w;
    w.input->InjectKey(Key::J, true);
    w.Frame();
    EXPECT_TRUE(w.input->GetKeyDown(Key::J));
    EXPECT_TRUE(w.input->GetKey(Key::J));
    w.Frame();
    EXPECT_FALSE(w.input->GetKeyDown(Key::J));
    EXPECT_TRUE(w.input->GetKey(Key::J));
    w.input->InjectKey(Key::J, false);
    w.Frame();
    EXPECT_TRUE(w.input->GetKeyUp(Key::J));
    EXPECT_FALSE(w.input->GetKey(Key::J));
    w.Frame();
    EXPECT_FALSE(w.input->GetKeyUp(Key::J));
}

TEST(Input, TapWithinOneFrameIsSeenAsDownAndUp) {
    InputWorld w;
    w.input->InjectKey(Key::Space, true);
    // Both events are queued before the frame, so both edges show at once while the held state has
    // already ended as false.
    w.input->InjectKey(Key::Space, false);
    w.Frame();
    EXPECT_TRUE(w.input->GetKeyDown(Key::Space));
    EXPECT_TRUE(w.input->GetKeyUp(Key::Space));
    EXPECT_FALSE(w.input->GetKey(Key::Space));
}

TEST(Input, AutoRepeatIsNoNewPress) {
    InputWorld w;
    w.input->InjectKey(Key::A, true);
    w.Frame();
    InputEvent repeat;
    repeat.type = InputEvent::Type::KeyDown;
    repeat.key = Key::A;
    // The first frame used up the real press, so a down edge after this event could only come from
    // the repeat.
    repeat.repeat = true;
    w.input->Submit(repeat);
    w.Frame();
    EXPECT_FALSE(w.input->GetKeyDown(Key::A));
    EXPECT_TRUE(w.input->GetKey(Key::A));
}

TEST(Input, FingersGetTheLowestFreeIdAndTheMouseIsMinusOne) {
    InputWorld w;
    w.input->SetScreenSize(1280, 720);
    // 1001 and 2002 are device ids; the game sees the small ids 0 and 1 in their place.
    w.input->InjectTouch(TouchEvent::Type::Down, 1001, {100, 100});
    w.input->InjectTouch(TouchEvent::Type::Down, 2002, {200, 100});
    w.input->InjectMouse(TouchEvent::Type::Down, {300, 100});
    w.Frame();
    ASSERT_EQ(w.input->Touches().size(), 3u);
    EXPECT_NE(w.input->FindTouch(0), nullptr);
    EXPECT_NE(w.input->FindTouch(1), nullptr);
    ASSERT_NE(w.input->FindTouch(-1), nullptr);
    EXPECT_TRUE(w.input->FindTouch(-1)->isMouse);

    // The first finger lifts; a new finger takes its id.
    w.input->InjectTouch(TouchEvent::Type::Up, 1001, {100, 100});
    // The lift gets its own frame, so id 0 is free when the next finger lands. Finger 2002 still
    // holds id 1.
    w.Frame();
    w.input->InjectTouch(TouchEvent::Type::Down, 3003, {50, 50});
    w.Frame();
    const Touch* t = w.input->FindTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    // The old finger was at x = 100, so 50 shows that id 0 now belongs to the new one.
    EXPECT_FLOAT_EQ(t->position.x, 50);
}

TEST(Input, TouchPositionsAreScreenPointsWithYUp) {
    InputWorld w;
    w.input->SetScreenSize(1280, 720);
    // Device y counts down from the top edge, so 20 becomes 720 - 20 = 700.
    w.input->InjectTouch(TouchEvent::Type::Down, 7, {100, 20});
    w.Frame();
    const Touch* t = w.input->FindTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->position.x, 100);
    EXPECT_FLOAT_EQ(t->position.y, 700);
    // In screen points the finger goes from (100, 700) to (130, 660), which gives a delta of (30,
    // -40).
    w.input->InjectTouch(TouchEvent::Type::Move, 7, {130, 60});
    w.Frame();
    // The pointer was fetched before this frame, so the test relies on the touch being updated in
    // place.
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t->delta.x, 30);
    EXPECT_FLOAT_EQ(t->delta.y, -40);
    // The list covers the latest frame only: the Down of the frame before is gone.
    ASSERT_EQ(w.input->TouchEvents().size(), 1u);
    EXPECT_EQ(w.input->TouchEvents()[0].type, TouchEvent::Type::Move);
}

TEST(Input, GamepadSticksLoseTheirDeadZoneAndPointUp) {
    InputWorld w;
    w.input->Submit({InputEvent::Type::PadAdded});
    w.input->InjectPadAxis(PadAxis::LeftX, 0.2f);
    w.input->InjectPadAxis(PadAxis::LeftY, -1.0f);  // devices report up as negative
    w.input->InjectPadAxis(PadAxis::RightTrigger, 0.7f);
    w.Frame();
    EXPECT_TRUE(w.input->HasGamepad());
    EXPECT_FLOAT_EQ(w.input->GetPadAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FLOAT_EQ(w.input->GetPadAxis(PadAxis::LeftY), 1.0f);
    EXPECT_FLOAT_EQ(w.input->GetPadAxis(PadAxis::RightTrigger), 0.7f);
    // The result fits a dead zone of 0.25 with the rest stretched to the full range: (0.625 -
    // 0.25) / 0.75 = 0.5, with the sign kept. The trigger's 0.7 above came through unscaled.
    w.input->InjectPadAxis(PadAxis::LeftX, -0.625f);
    w.Frame();
    EXPECT_NEAR(w.input->GetPadAxis(PadAxis::LeftX), -0.5f, 1e-5f);
}

TEST(Input, PadButtonsMergeAcrossPadsAndReleaseWhenAPadLeaves) {
    InputWorld w;
    w.input->Submit({InputEvent::Type::PadAdded});
    w.input->InjectPadButton(PadButton::A, true, 0);
    w.input->InjectPadButton(PadButton::A, true, 1);
    w.Frame();
    EXPECT_TRUE(w.input->GetPadButtonDown(PadButton::A));
    w.input->InjectPadButton(PadButton::A, false, 0);
    w.Frame();
    EXPECT_TRUE(w.input->GetPadButton(PadButton::A));  // pad 1 still holds it
    EXPECT_FALSE(w.input->GetPadButtonUp(PadButton::A));
    InputEvent gone;
    gone.type = InputEvent::Type::PadRemoved;
    // Pad 1 leaves with the button still held and will send no release, so the removal itself has
    // to produce the up edge.
    gone.pad = 1;
    w.input->Submit(gone);
    w.Frame();
    EXPECT_TRUE(w.input->GetPadButtonUp(PadButton::A));
    EXPECT_FALSE(w.input->GetPadButton(PadButton::A));
}

// Real SDL events, pushed into SDL's own queue, arrive exactly as injected ones do.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdl_ = SdlInput::Create();
        // The skip also returns from SetUp and keeps the test body from running, so tests can use
        // sdl_ without a null check.
        if (!sdl_) GTEST_SKIP() << "SDL events unavailable";
        // Events already waiting in SDL's queue would otherwise mix with the script.
        SdlInput::DiscardPending();
    }
    std::unique_ptr<SdlInput> sdl_;
};

TEST_F(SdlInputTest, SdlEventsAndInjectedEventsGiveTheSameState) {
    InputWorld viaSdl, injected;
    viaSdl.input->SetScreenSize(1280, 720);
    injected.input->SetScreenSize(1280, 720);
    std::vector<InputEvent> script;
    auto key = [&](Key k, bool down) {
        InputEvent e;
        e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = k;
        script.push_back(e);
    };
    auto touch = [&](InputEvent::Type t, int64_t finger, float x, float y) {
        InputEvent e;
        e.type = t;
        e.finger = finger;
        e.x = x;
        e.y = y;
        script.push_back(e);
    };
    key(Key::D, true);
    key(Key::Num2, true);
    touch(InputEvent::Type::TouchDown, 42, 640, 360);
    touch(InputEvent::Type::TouchMove, 42, 700, 300);
    touch(InputEvent::Type::MouseDown, 0, 100, 600);
    for (const InputEvent& e : script) {
        // SDL carries finger positions as fractions of the window, so the size is needed here and
        // again in Pump. The positions are compared with a small tolerance because of this round
        // trip.
        ASSERT_TRUE(SdlInput::PushToSdl(e, 1280, 720));
        injected.input->Submit(e);
    }
    // Pump hands the queued SDL events to the input system, so it has to come before the frame
    // that processes them.
    sdl_->Pump(*viaSdl.input, 1280, 720);
    viaSdl.Frame();
    injected.Frame();
    // A is never pressed and guards against a key showing up from nowhere.
    for (Key k : {Key::D, Key::Num2, Key::A})
        EXPECT_EQ(viaSdl.input->GetKeyDown(k), injected.input->GetKeyDown(k)) << static_cast<int>(k);
    EXPECT_TRUE(viaSdl.input->GetKey(Key::D));
    // With equal counts, finding each injected id on the SDL side also rules out extra touches
    // there.
    ASSERT_EQ(viaSdl.input->Touches().size(), injected.input->Touches().size());
    for (const Touch& t : injected.input->Touches()) {
        const Touch* s = viaSdl.input->FindTouch(t.id);
        ASSERT_NE(s, nullptr) << t.id;
        EXPECT_NEAR(s->position.x, t.position.x, 0.01f);
        EXPECT_NEAR(s->position.y, t.position.y, 0.01f);
    }
}

}  // namespace
}  // namespace lb
