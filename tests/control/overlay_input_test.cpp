// The overlay driven the way a player drives it: device touches and keys enter the
// input system (the path SDL's events take), the UI turns them into presses and
// drags, and the real stickman of a real match runs and jumps.
#include <gtest/gtest.h>

#include "body/character_step.h"
#include "control_world.h"

namespace lb::test {
namespace {

class OverlayInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<Match>();
        ASSERT_TRUE(m_->Play()) << "the countdown never handed over control";
        me_ = m_->Player();
        ASSERT_NE(me_, nullptr);
        // Opponents stand still so that nothing else pushes the player around.
        for (size_t i = 1; i < m_->game->players.size(); ++i)
            if (auto* p = m_->game->players[i].Get()) p->Freeze(true);
        m_->Frames(30);  // settle on the ground
    }
    void TearDown() override { m_.reset(); }

    void Touch(TouchEvent::Type t, int64_t finger, Vec2 ui) {
        m_->input->InjectTouch(t, finger, m_->Raster(ui));
    }
    float Z() const { return me_->mainRig->Position().z; }
    float Y() const { return me_->mainRig->Position().y; }

    std::unique_ptr<Match> m_;
    CharacterInformation* me_ = nullptr;
};

TEST_F(OverlayInput, DraggingTheJoystickRightRunsTowardsMinusZ) {
    const Vec2 base = m_->Centre("Joystick/Base");
    const float z0 = Z();
    Touch(TouchEvent::Type::Down, 1, base);
    m_->Frames(1);
    for (int i = 1; i <= 6; ++i) {
        Touch(TouchEvent::Type::Move, 1, base + Vec2{i * 20.0f, 0});
        m_->Frames(1);
    }
    EXPECT_GT(m_->controller->moveJoystick->Value().x, 0.99f);
    m_->Frames(60);
    EXPECT_LT(Z(), z0 - 1.0f);
    EXPECT_TRUE(me_->gameObject()->GetComponent<CharacterRotation>()->lookingRight);
    Touch(TouchEvent::Type::Up, 1, base + Vec2{120, 0});
    m_->Frames(2);  // input reaches the game after the physics steps of its frame
    EXPECT_EQ(m_->controller->moveJoystick->Value(), (Vec2{0, 0}));
    EXPECT_FALSE(me_->gameObject()->GetComponent<CharacterStep>()->running);
}

TEST_F(OverlayInput, TheJumpButtonAndTheKeysJump) {
    const float y0 = Y();
    const Vec2 jump = m_->Centre("Jump");
    Touch(TouchEvent::Type::Down, 3, jump);
    m_->Frames(1);
    Touch(TouchEvent::Type::Up, 3, jump);
    m_->Frames(12);
    EXPECT_GT(Y(), y0 + 0.5f);
    m_->Frames(120);  // back on the ground
    const float y1 = Y();
    m_->input->InjectKey(Key::Space, true);
    m_->Frames(1);
    m_->input->InjectKey(Key::Space, false);
    m_->Frames(12);
    EXPECT_GT(Y(), y1 + 0.5f);
}

TEST_F(OverlayInput, ArrowKeysRunAndTheFingerStillOwnsTheJoystickAfterwards) {
    const float z0 = Z();
    m_->input->InjectKey(Key::Left, true);
    m_->Frames(60);
    m_->input->InjectKey(Key::Left, false);
    m_->Frames(1);
    EXPECT_GT(Z(), z0 + 1.0f);  // left runs towards +z
    EXPECT_FALSE(me_->gameObject()->GetComponent<CharacterRotation>()->lookingRight);
    // Steering with a finger while the other thumb presses jump.
    const Vec2 base = m_->Centre("Joystick/Base");
    Touch(TouchEvent::Type::Down, 8, base + Vec2{-60, 0});
    Touch(TouchEvent::Type::Down, 9, m_->Centre("Jump"));
    m_->Frames(1);
    EXPECT_LT(m_->controller->moveJoystick->Value().x, -0.7f);
    EXPECT_EQ(m_->controller->moveJoystick->mTouchID, 0);
}

TEST_F(OverlayInput, EscapePausesTheGame) {
    m_->input->InjectKey(Key::Escape, true);
    m_->Frames(1);
    EXPECT_FLOAT_EQ(m_->scene->time.timeScale, 0);
    EXPECT_FALSE(m_->controller->canControl);
    EXPECT_FALSE(m_->controller->gameObject()->activeSelf());
}

}  // namespace
}  // namespace lb::test
