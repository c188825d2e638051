// The player's control overlay: joystick, jump and attack buttons, three power-up
// buttons and the ammunition label, bound to the player's stickman by the match
// controller. Each physics step it aims at the nearest living opponent, runs the
// stickman from the joystick and keeps attacking while the attack button is held.
// Keyboard and gamepad drive the same operations as the overlay.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class AIController;
class AimHelper;
class CharacterFighting;
class CharacterInformation;
class CharacterMovement;
class CharacterRotation;
class CharacterStep;
class ControlBindings;
class Game;
class UIGamePad;
class UILabel;
class UITouchArea;

class Controller : public Component {
public:
    LB_COMPONENT(Controller)

    /// Joystick tilt below this (either way) does not run.
    static constexpr float kDeadZone = 0.1f;
    /// Opponents this far away or more are never aimed at.
    static constexpr float kAimRange = 1000.0f;
    /// Without a target the aim point sits this far ahead of the body.
    static constexpr float kAimAhead = 10.0f;
    static constexpr float kFreezeSeconds = 3.0f;
    static constexpr float kImmortalSeconds = 5.0f;
    static constexpr float kTriggerPressed = 0.5f;
    /// How soon after leaving the ground a jump still counts as a ground jump.
    static constexpr float kJumpGrace = 0.2f;

    Ref<CharacterInformation> info;
    CharacterMovement* movement = nullptr;
    CharacterStep* step = nullptr;
    CharacterRotation* rotation = nullptr;
    AimHelper* aimHelper = nullptr;
    CharacterFighting* fighting = nullptr;
    Game* game = nullptr;
    bool holdAttack = false;
    bool canControl = false;
    UIGamePad* moveJoystick = nullptr;
    RoutineHandle worldFreezeCoro;
    GameObject* punchIcon = nullptr;
    GameObject* shootIcon = nullptr;
    UILabel* lbAmountAmmo = nullptr;

    void SetControl(CharacterInformation* info, Game* game);
    void ShowController();
    void HideController(bool selfHide);
    void Revive();
    void Jump();
    void SimpleCallAttack() { Attack(); }
    void OnHoldButtonAttack() { holdAttack = true; }
    void OnReleaseButtonAttack() { holdAttack = false; }
    void UseHealthPowerUp();
    void UseImmoPowerUp();
    void UseFreezePowerUp();
    void UsePowerUp(int id);
    void ShowAttackIcon(bool hasWeapon);
    void ShowAmmo();
    void AimAtNearestTarget();
    void Attack();

    /// The running value of this physics step: the joystick, or the keyboard or gamepad when they push.
    float Horizontal() const;
    /// Whether the bound stickman exists and is alive.
    bool StickmanAlive() const;
    /// Whether the computer drives the bound stickman (autoplay): then player input is left alone.
    bool Autopiloted() const;
    /// Reads the key and button bindings again (after the Controls page changed them).
    void ReloadBindings();
    const ControlBindings& Bindings() const { return *bindings_; }

    void Load(const ContentReader& r) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Routine coroWorldFreeze(float duration, Ref<CharacterInformation> caster);
    void Wire(UITouchArea* area, int control);
    bool AttackKeyHeld() const;

    AIController* autopilot_ = nullptr;  ///< the bound stickman's computer control, if it has one
    std::shared_ptr<const ControlBindings> bindings_;

    // Overlay controls (template), wired at start.
    UITouchArea* jumpButton_ = nullptr;
    UITouchArea* attackButton_ = nullptr;
    UITouchArea* healButton_ = nullptr;
    UITouchArea* immortalButton_ = nullptr;
    UITouchArea* freezeButton_ = nullptr;
    UITouchArea* pauseButton_ = nullptr;
};

/// A jump request on a stickman, the player's or an opponent's: from the ground (or just after
/// leaving it) or from a wall touched since, else its one air jump. With straightUp the wall is
/// forgotten, so a jump from it goes straight up.
/// Returns whether it jumped.
bool RequestJump(CharacterInformation& h, CharacterMovement* movement, bool straightUp);

}  // namespace lb
