/*
 * Turns touch, keyboard and gamepad input into actions of one bound stickman. SetControl binds the
 * stickman and its components, Start wires the overlay buttons, and ShowController and
 * HideController open and close input through canControl. Held input, running and attacking, is
 * read in FixedUpdate, while single presses are read in Update or arrive through button handlers;
 * both ways end in the same methods. RequestJump stands apart from the class because it works on
 * any stickman's jump state.
 */
#include "control/controller.h"

#include <cmath>
#include <string>

#include "body/character_information.h"
#include "body/character_movement.h"
#include "body/character_particles.h"
#include "body/character_rotation.h"
#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/control_bindings.h"
#include "control/aim_helper.h"
#include "control/ui_gamepad.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "platform/store/prefs.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/power_up.h"
#include "screens/ingame_ui.h"

namespace lb {

LB_REGISTER_COMPONENT(Controller);

namespace {
enum ControlId { kJump, kAttack, kHeal, kImmortal, kFreeze, kPause };

bool StickmanUsable(const Ref<CharacterInformation>& info) { return info && info->isAlive; }
}  // namespace

// ---------------------------------------------------------------------------
// Binding and showing

void Controller::SetControl(CharacterInformation* target, Game* g) {
    // The game is stored even without a target; the earlier stickman binding then stays as it was.
    game = g;
    if (!target) return;
    GameObject* root = target->gameObject()->Root();
    aimHelper = root->GetComponentInChildren<AimHelper>(true);
    fighting = target->gameObject()->GetComponent<CharacterFighting>();
    // The fighting component may sit elsewhere in the stickman's hierarchy, so the search widens
    // to everything below the root.
    if (!fighting) fighting = root->GetComponentInChildren<CharacterFighting>(true);
    if (fighting) {
        // The controller may go before the stickman: the handler checks that it still exists.
        Ref<Controller> self(this);
        fighting->OnWeaponChange.Subscribe(this, [self](bool hasWeapon) {
            if (Controller* c = self.Get()) c->ShowAttackIcon(hasWeapon);
        });
    }
    info = target;
    step = target->gameObject()->GetComponent<CharacterStep>();
    movement = target->gameObject()->GetComponent<CharacterMovement>();
    rotation = target->gameObject()->GetComponent<CharacterRotation>();
    autopilot_ = target->gameObject()->GetComponent<AIController>();
    ShowAttackIcon(false);
}

// Replaces the whole set instead of changing it in place. Bindings() dereferences this pointer, so
// it needs this to have run first, and a reference taken from it should not be kept across a
// reload.
void Controller::ReloadBindings() { bindings_ = std::make_shared<const ControlBindings>(ControlBindings::Load(Prefs::Of(scene()))); }

// Resetting the joystick keeps a tilt from before the overlay was hidden from moving the stickman
// at once.
void Controller::ShowController() {
    ReloadBindings();
    if (moveJoystick) moveJoystick->ResetJoyStick();
    canControl = true;
    gameObject()->SetActive(true);
}

// With selfHide false the overlay stays active but input is still refused. Clearing holdAttack
// matters because otherwise only a button release clears it: a button held while hiding would
// resume attacking after the next ShowController.
void Controller::HideController(bool selfHide) {
    if (selfHide) gameObject()->SetActive(false);
    holdAttack = false;
    canControl = false;
}

// Tests only that a stickman is bound, since StickmanUsable would turn away a dead one.
void Controller::Revive() {
    if (!info) return;
    if (info->characterHealth) info->characterHealth->Respawn(-1);
    info->Immortal(kImmortalSeconds);
    ShowController();
}

void Controller::ShowAttackIcon(bool hasWeapon) {
    if (shootIcon) shootIcon->SetActive(hasWeapon);
    if (punchIcon) punchIcon->SetActive(!hasWeapon);
}

// Shows the infinity sign when no weapon is held, as punches use no ammunition.
void Controller::ShowAmmo() {
    if (!lbAmountAmmo || !lbAmountAmmo->gameObject()->activeInHierarchy() || !info) return;
    if (fighting && fighting->hasWeapon()) lbAmountAmmo->SetText(std::to_string(fighting->weapon->currentAmmo));
    else lbAmountAmmo->SetText("\u221E");
}

bool Controller::StickmanAlive() const { return StickmanUsable(info); }

bool Controller::Autopiloted() const {
    // The computer control lives on the hub's object: it exists exactly as long as `info`.
    return info && autopilot_ && autopilot_->enabled();
}

// ---------------------------------------------------------------------------
// Each physics step

void Controller::FixedUpdate() {
    // Comes before the guard, so the label stays current while the stickman is dead, input is
    // closed or the computer steers.
    ShowAmmo();
    if (!StickmanUsable(info) || !canControl || Autopiloted()) return;
    // Aiming comes before attacking, so an attack in this step uses the target found in this step.
    AimAtNearestTarget();
    float x = Horizontal();
    // Strictly greater: a tilt of exactly 0.1 stops the run animation, while 0.5 calls Move(-0.5).
    if (std::fabs(x) > kDeadZone) {
        if (step) step->PlayRunAnimation();
        // Tilting right runs towards -z.
        if (movement) movement->Move(-x);
    } else if (step) {
        step->StopRunAnimation();
    }
    if (holdAttack || AttackKeyHeld()) Attack();
}

// The keyboard goes before the stick, and the stick before the touch joystick. Left and right held
// together cancel to 0, which counts as no key, so the stick or joystick then decides.
float Controller::Horizontal() const {
    float x = moveJoystick ? moveJoystick->Value().x : 0.0f;
    const InputSystem* in = InputSystem::Of(scene());
    if (!in) return x;
    float keys = 0;
    if (bindings_ && bindings_->Held(*in, ControlAction::RunLeft)) keys -= 1;
    if (bindings_ && bindings_->Held(*in, ControlAction::RunRight)) keys += 1;
    if (keys != 0) return mathf::Clamp(keys, -1, 1);
    float stick = in->GetPadAxis(PadAxis::LeftX);
    if (stick != 0) return stick;
    return x;
}

// The trigger is read directly from the pad, apart from the bindings, and counts only above half
// its travel.
bool Controller::AttackKeyHeld() const {
    const InputSystem* in = InputSystem::Of(scene());
    if (!in) return false;
    if (!bindings_) return false;
    return bindings_->Held(*in, ControlAction::Attack) || in->GetPadAxis(PadAxis::RightTrigger) > kTriggerPressed;
}

// Scans all players for the nearest living one other than the bound stickman. Starting bestDist at
// kAimRange makes the range limit and the nearest test one comparison.
void Controller::AimAtNearestTarget() {
    if (!info || !info->mainRig || !aimHelper) return;
    const Vec3 me = info->mainRig->Position();
    CharacterInformation* best = nullptr;
    float bestDist = kAimRange;
    if (game) {
        for (const Ref<CharacterInformation>& r : game->players) {
            CharacterInformation* p = r.Get();
            if (!p || p == info.Get() || !p->isAlive || !p->mainRig) continue;
            float d = Vec3::Distance(me, p->mainRig->Position());
            // Strictly nearer only: on a tie the earlier slot keeps the aim.
            if (d < bestDist) {
                bestDist = d;
                best = p;
            }
        }
    }
    if (best) {
        if (aimHelper->aimTarget) aimHelper->aimTarget->transform().SetPosition(best->mainRig->Position());
        return;
    }
    // With nobody in range the aim goes straight ahead along z, where right is negative: from z =
    // 2, looking right aims at z = -8 and looking left at z = 12.
    Vec3 from = aimHelper->aimPosition ? aimHelper->aimPosition->transform().Position() : me;
    bool right = rotation && rotation->lookingRight;
    aimHelper->TargetAim(from + Vec3{0, 0, right ? -kAimAhead : kAimAhead});
}

// Checks the state itself because a button click arrives here without passing FixedUpdate's guard.
void Controller::Attack() {
    if (!StickmanUsable(info) || !canControl || !fighting) return;
    fighting->Attack();
}

void Controller::Jump() {
    if (!StickmanUsable(info) || !canControl || !movement) return;
    RequestJump(*info, movement, false);
}

// jumpTick holds the air jumps left. A jump from support sets it to 1, the next one in the air
// lowers it to 0, and a third is refused until the ground or a wall gives support again. With a
// null movement the counters still change and the result is still true.
bool RequestJump(CharacterInformation& h, CharacterMovement* movement, bool straightUp) {
    // A wall normal only survives if the wall was touched after the last ground contact.
    if (h.sinceWall > h.sinceGrounded) h.wallNormal = Vec3::Zero();
    const bool fromSupport = h.isGrounded || h.sinceGrounded < Controller::kJumpGrace || h.wallNormal != Vec3::Zero();
    if (!fromSupport && h.jumpTick < 1) return false;
    // A value of 1 lies beyond kJumpGrace, so a second request right after leaving the ground
    // cannot pass as another ground jump.
    h.sinceGrounded = 1;
    h.sinceWall = 1;
    h.sinceJumped = 0;
    // Must follow the computation of fromSupport, so that the wall still counts as support, and
    // precede movement->Jump, so that the wall is already forgotten there.
    if (straightUp) h.wallNormal = Vec3::Zero();
    if (fromSupport) h.jumpTick = 1;
    else h.jumpTick -= 1;
    if (movement) movement->Jump(false, false);
    return true;
}

// ---------------------------------------------------------------------------
// Power-ups

void Controller::UseHealthPowerUp() {
    if (StickmanUsable(info) && canControl && PersistenData::HealPowerUps(scene()) >= 1)
        UsePowerUp(static_cast<int>(PowerUpType::Heal));
}

void Controller::UseImmoPowerUp() {
    if (StickmanUsable(info) && canControl && PersistenData::ImmoPowerUps(scene()) >= 1)
        UsePowerUp(static_cast<int>(PowerUpType::Immortal));
}

void Controller::UseFreezePowerUp() {
    if (StickmanUsable(info) && canControl && PersistenData::FreezePowerUps(scene()) >= 1)
        UsePowerUp(static_cast<int>(PowerUpType::Freeze));
}

// Takes one from the stock without checking that any is left. The three methods above check the
// count and the stickman first; a direct caller must do the same.
void Controller::UsePowerUp(int id) {
    switch (id) {
        case static_cast<int>(PowerUpType::Heal):
            PersistenData::SetHealPowerUps(scene(), PersistenData::HealPowerUps(scene()) - 1);
            if (info) info->Heal();
            break;
        case static_cast<int>(PowerUpType::Immortal):
            PersistenData::SetImmoPowerUps(scene(), PersistenData::ImmoPowerUps(scene()) - 1);
            if (info) info->Immortal(kImmortalSeconds);
            break;
        case static_cast<int>(PowerUpType::Freeze):
            PersistenData::SetFreezePowerUps(scene(), PersistenData::FreezePowerUps(scene()) - 1);
            // The earlier routine must stop first, or its end would thaw everyone too soon.
            // Freezing at 0 s and again at 2 s lasts until 5 s, not 3 s.
            StopRoutine(worldFreezeCoro);
            worldFreezeCoro = StartRoutine(coroWorldFreeze(kFreezeSeconds, info));
            break;
        default: break;
    }
    if (game && game->ingameUI) game->ingameUI->ShowPowerUpCount();
}

// The caster is a Ref held by value, so it can be checked again after the wait. Everyone else is
// frozen, whether alive or not.
Routine Controller::coroWorldFreeze(float duration, Ref<CharacterInformation> caster) {
    CharacterInformation* self = caster.Get();
    if (game) {
        for (const Ref<CharacterInformation>& r : game->players) {
            CharacterInformation* p = r.Get();
            if (!p || p == self) continue;
            if (p->characterParticles && p->mainRig) p->characterParticles->PlayFreezeEffect(p->mainRig->Position());
            p->Freeze(true);
        }
    }
    co_await WaitSeconds(duration);
    if (!game) co_return;
    // The caster may have gone during the wait. Then self is null and each remaining player is
    // thawed.
    self = caster.Get();
    for (const Ref<CharacterInformation>& r : game->players) {
        CharacterInformation* p = r.Get();
        if (p && p != self) p->DeFreeze();
    }
}

// ---------------------------------------------------------------------------
// Keyboard and gamepad

void Controller::Update() {
    const InputSystem* in = InputSystem::Of(scene());
    if (!in || !canControl || !bindings_) return;
    // Pause comes before the autopilot test so that it works under autoplay too, and the return
    // drops other presses of the same frame.
    if (bindings_->Pressed(*in, ControlAction::Pause) && Game::instance(scene())) {
        Game::instance(scene())->PauseGame();
        return;
    }
    if (Autopiloted()) return;
    if (bindings_->Pressed(*in, ControlAction::Jump)) Jump();
    if (bindings_->Pressed(*in, ControlAction::Heal)) UseHealthPowerUp();
    if (bindings_->Pressed(*in, ControlAction::Immortal)) UseImmoPowerUp();
    if (bindings_->Pressed(*in, ControlAction::Freeze)) UseFreezePowerUp();
}

// ---------------------------------------------------------------------------
// Template

void Controller::Wire(UITouchArea* area, int control) {
    // A button left out of the content arrives as null and is skipped. The handlers hold a Ref,
    // since an area may still call them after this controller has gone.
    if (!area) return;
    Ref<Controller> self(this);
    // Under autoplay the computer steers; only the pause button stays live.
    auto live = [self] { return self && !self->Autopiloted(); };
    switch (control) {
        case kJump:
            area->onPress.Subscribe(this, [self, live](bool down) {
                if (down && live()) self->Jump();
            });
            break;
        case kAttack:
            area->onPress.Subscribe(this, [self, live](bool down) {
                if (!live()) return;
                if (down) self->OnHoldButtonAttack();
                else self->OnReleaseButtonAttack();
            });
            // The click attacks once by itself, so a tap that begins and ends between two physics
            // steps, where FixedUpdate never sees holdAttack set, still counts.
            area->onClick.Subscribe(this, [self, live] {
                if (live()) self->SimpleCallAttack();
            });
            break;
        case kHeal:
            area->onClick.Subscribe(this, [self, live] {
                if (live()) self->UseHealthPowerUp();
            });
            break;
        case kImmortal:
            area->onClick.Subscribe(this, [self, live] {
                if (live()) self->UseImmoPowerUp();
            });
            break;
        case kFreeze:
            area->onClick.Subscribe(this, [self, live] {
                if (live()) self->UseFreezePowerUp();
            });
            break;
        case kPause:
            area->onClick.Subscribe(this, [self] {
                if (!self || !self->canControl) return;
                if (Game* g = Game::instance(self->scene())) g->PauseGame();
            });
            break;
        default: break;
    }
}

void Controller::Load(const ContentReader& r) {
    if (!r.Has("moveJoystick")) r.Fail("moveJoystick", "missing: expected the path of the joystick (UIGamePad)");
    moveJoystick = r.ComponentAt<UIGamePad>("moveJoystick");
    punchIcon = r.ObjectAt("punchIcon");
    shootIcon = r.ObjectAt("shootIcon");
    lbAmountAmmo = r.Has("lbAmountAmmo") ? r.ComponentAt<UILabel>("lbAmountAmmo") : nullptr;
    // A missing key gives null, which makes each button optional. A named object without a touch
    // area is given one.
    auto area = [&](const char* key) -> UITouchArea* {
        if (!r.Has(key)) return nullptr;
        GameObject* g = r.ObjectAt(key);
        UITouchArea* a = g->GetComponent<UITouchArea>();
        return a ? a : g->AddComponent<UITouchArea>();
    };
    jumpButton_ = area("jumpButton");
    attackButton_ = area("attackButton");
    healButton_ = area("healButton");
    immortalButton_ = area("immortalButton");
    freezeButton_ = area("freezeButton");
    pauseButton_ = area("pauseButton");
}

void Controller::Start() {
    ReloadBindings();
    Wire(jumpButton_, kJump);
    Wire(attackButton_, kAttack);
    Wire(healButton_, kHeal);
    Wire(immortalButton_, kImmortal);
    Wire(freezeButton_, kFreeze);
    Wire(pauseButton_, kPause);
    // SetControl may have run before Start; its icon, perhaps already changed by a weapon, must
    // then be kept.
    if (!info) ShowAttackIcon(false);
}

}  // namespace lb
