// The overlay driven the way a player drives it: touches and keys are put into SDL's
// own event queue, the window's pump translates them into input events, the UI turns
// them into presses and drags, and the real stickman of a real match runs and jumps.
#include <gtest/gtest.h>

#include "body/character_step.h"
#include "control_world.h"
#include "platform/input/sdl_input.h"

namespace lb::test {
namespace {

class OverlayInput : public ::testing::Test {
protected:
    void SetUp() override {
        sdl_ = SdlInput::Create();
        if (!sdl_) GTEST_SKIP() << "SDL events unavailable";
        SdlInput::DiscardPending();
        m_ = std::make_unique<Match>(kW, kH);
        ASSERT_TRUE(m_->Play()) << "the countdown never handed over control";
        me_ = m_->Player();
        ASSERT_NE(me_, nullptr);
        // Opponents stand still so that nothing else pushes the player around.
        for (size_t i = 1; i < m_->game->players.size(); ++i)
            if (auto* p = m_->game->players[i].Get()) p->Freeze(true);
        Frames(30);  // settle on the ground
    }
    void TearDown() override {
        m_.reset();
        sdl_.reset();
    }

    void Push(const InputEvent& e) { ASSERT_TRUE(SdlInput::PushToSdl(e, kW, kH)); }
    void Touch(TouchEvent::Type t, int64_t finger, Vec2 ui) {
        InputEvent e;
        e.type = t == TouchEvent::Type::Down ? InputEvent::Type::TouchDown
                 : t == TouchEvent::Type::Up ? InputEvent::Type::TouchUp
                                             : InputEvent::Type::TouchMove;
        e.finger = finger;
        Vec2 px = m_->Raster(ui);
        e.x = px.x;
        e.y = px.y;
        Push(e);
    }
    void KeyEvent(Key k, bool down) {
        InputEvent e;
        e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = k;
        Push(e);
    }
    /// Like the window's loop: drain SDL's queue into the input system, then run the frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            sdl_->Pump(*m_->input, kW, kH);
            m_->scene->Frame(kFrame);
        }
    }
    float Z() const { return me_->mainRig->Position().z; }
    float Y() const { return me_->mainRig->Position().y; }

    static constexpr int kW = 1280, kH = 720;
    std::unique_ptr<SdlInput> sdl_;
    std::unique_ptr<Match> m_;
    CharacterInformation* me_ = nullptr;
};

TEST_F(OverlayInput, DraggingTheJoystickRightRunsTowardsMinusZ) {
    const Vec2 base = m_->Centre("Joystick/Base");
    const float z0 = Z();
    Touch(TouchEvent::Type::Down, 1, base);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
        Touch(TouchEvent::Type::Move, 1, base + Vec2{i * 20.0f, 0});
        Frames(1);
    }
    EXPECT_GT(m_->controller->moveJoystick->Value().x, 0.99f);
    Frames(60);
    EXPECT_LT(Z(), z0 - 1.0f);
    EXPECT_TRUE(me_->gameObject()->GetComponent<CharacterRotation>()->lookingRight);
    Touch(TouchEvent::Type::Up, 1, base + Vec2{120, 0});
    Frames(2);  // input reaches the game after the physics steps of its frame
    EXPECT_EQ(m_->controller->moveJoystick->Value(), (Vec2{0, 0}));
    EXPECT_FALSE(me_->gameObject()->GetComponent<CharacterStep>()->running);
}

TEST_F(OverlayInput, TheJumpButtonAndTheKeysJump) {
    const float y0 = Y();
    const Vec2 jump = m_->Centre("Jump");
    Touch(TouchEvent::Type::Down, 3, jump);
    Frames(1);
    Touch(TouchEvent::Type::Up, 3, jump);
    Frames(12);
    EXPECT_GT(Y(), y0 + 0.5f);
    Frames(120);  // back on the ground
    const float y1 = Y();
    KeyEvent(Key::Space, true);
    Frames(1);
    KeyEvent(Key::Space, false);
    Frames(12);
    EXPECT_GT(Y(), y1 + 0.5f);
}

TEST_F(OverlayInput, ArrowKeysRunAndTheFingerStillOwnsTheJoystickAfterwards) {
    const float z0 = Z();
    KeyEvent(Key::Left, true);
    Frames(60);
    KeyEvent(Key::Left, false);
    Frames(1);
    EXPECT_GT(Z(), z0 + 1.0f);  // left runs towards +z
    EXPECT_FALSE(me_->gameObject()->GetComponent<CharacterRotation>()->lookingRight);
    // Steering with a finger while the other thumb presses jump.
    const Vec2 base = m_->Centre("Joystick/Base");
    Touch(TouchEvent::Type::Down, 8, base + Vec2{-60, 0});
    Touch(TouchEvent::Type::Down, 9, m_->Centre("Jump"));
    Frames(1);
    EXPECT_LT(m_->controller->moveJoystick->Value().x, -0.7f);
    EXPECT_EQ(m_->controller->moveJoystick->mTouchID, 0);
}

TEST_F(OverlayInput, EscapePausesTheGame) {
    KeyEvent(Key::Escape, true);
    Frames(1);
    EXPECT_FLOAT_EQ(m_->scene->time.timeScale, 0);
    EXPECT_FALSE(m_->controller->canControl);
    EXPECT_FALSE(m_->controller->gameObject()->activeSelf());
}

}  // namespace
}  // namespace lb::test
