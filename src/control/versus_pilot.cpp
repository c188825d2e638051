/*
 * Turns one seat's keys or gamepad into the jumps, runs, aim and attacks of the stickman on the
 * same object. Update handles the jump, because a key-down edge belongs to a frame and a fixed
 * step could miss it; FixedUpdate aims, runs and then attacks from held state. Both do nothing
 * until canControl is set or once the stickman is dead. The seat in slot picks the bindings, and
 * slot.pad matters only for the Pad seat.
 */
#include "control/versus_pilot.h"

#include <cmath>

#include "body/character_information.h"
#include "body/character_movement.h"
#include "body/character_rotation.h"
#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace lb {

LB_REGISTER_COMPONENT(VersusPilot);

// Opposite keys held together cancel out: D and A give 1 - 1 = 0. A seat outside the three cases
// also reads as 0.
float VersusPilot::Horizontal(const InputSystem& in) const {
    float x = 0;
    switch (slot.seat) {
        case VersusSeat::Keyboard1:
            x = (in.GetKey(Key::D) ? 1.0f : 0.0f) - (in.GetKey(Key::A) ? 1.0f : 0.0f);
            break;
        case VersusSeat::Keyboard2:
            x = (in.GetKey(Key::Right) ? 1.0f : 0.0f) - (in.GetKey(Key::Left) ? 1.0f : 0.0f);
            break;
        case VersusSeat::Pad:
            x = (in.GetPadButton(PadButton::DpadRight, slot.pad) ? 1.0f : 0.0f) -
                (in.GetPadButton(PadButton::DpadLeft, slot.pad) ? 1.0f : 0.0f);
            // The stick is read only when the d-pad gives exactly 0, so the d-pad wins when both
            // are used.
            if (x == 0) x = in.GetPadAxis(PadAxis::LeftX, slot.pad);
            break;
        default: break;
    }
    return x;
}

bool VersusPilot::JumpPressed(const InputSystem& in) const {
    switch (slot.seat) {
        case VersusSeat::Keyboard1: return in.GetKeyDown(Key::W) || in.GetKeyDown(Key::G);
        case VersusSeat::Keyboard2: return in.GetKeyDown(Key::Up) || in.GetKeyDown(Key::L);
        case VersusSeat::Pad: return in.GetPadButtonDown(PadButton::A, slot.pad);
        default: return false;
    }
}

bool VersusPilot::AttackHeld(const InputSystem& in) const {
    switch (slot.seat) {
        case VersusSeat::Keyboard1: return in.GetKey(Key::F);
        case VersusSeat::Keyboard2: return in.GetKey(Key::K);
        case VersusSeat::Pad:
            return in.GetPadButton(PadButton::X, slot.pad) ||
                   in.GetPadAxis(PadAxis::RightTrigger, slot.pad) > Controller::kTriggerPressed;
        default: return false;
    }
}

void VersusPilot::Update() {
    auto* me = gameObject()->GetComponent<CharacterInformation>();
    const InputSystem* in = InputSystem::Of(scene());
    if (!me || !me->isAlive || !canControl || !in) return;
    if (JumpPressed(*in)) RequestJump(*me, gameObject()->GetComponent<CharacterMovement>(), false);
}

void VersusPilot::FixedUpdate() {
    auto* me = gameObject()->GetComponent<CharacterInformation>();
    const InputSystem* in = InputSystem::Of(scene());
    if (!me || !me->isAlive || !canControl || !in) return;
    Aim(*me);
    auto* step = gameObject()->GetComponent<CharacterStep>();
    auto* movement = gameObject()->GetComponent<CharacterMovement>();
    const float x = Horizontal(*in);
    // A resting stick at -0.05 sends no Move and stops the run animation, while 0.5 sends
    // Move(-0.5).
    if (std::fabs(x) > kDeadZone) {
        if (step) step->PlayRunAnimation();
        if (movement) movement->Move(-x);  // right runs towards -z
    } else if (step) {
        step->StopRunAnimation();
    }
    if (AttackHeld(*in))
        if (auto* f = gameObject()->GetComponent<CharacterFighting>()) f->Attack();
}

void VersusPilot::Aim(CharacterInformation& me) {
    AimHelper* aim = me.aimHelper;
    if (!aim || !me.mainRig) return;
    const Vec3 at = me.mainRig->Position();
    CharacterInformation* best = nullptr;
    // Starting at the range limit makes it a cutoff: a stickman at exactly kAimRange is not
    // picked, and of two at the same distance the earlier in the list stays.
    float bestDistance = Controller::kAimRange;
    for (auto& r : others) {
        CharacterInformation* c = r.Get();
        if (!c || c == &me || !c->isAlive || !c->mainRig) continue;
        float d = Vec3::Distance(at, c->mainRig->Position());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (best) {
        aim->TargetAim(best->mainRig->Position());
        return;
    }
    auto* rot = gameObject()->GetComponent<CharacterRotation>();
    // With no target the aim goes level, kAimAhead units in front: facing right from z = 3 gives z
    // = -7. Without a CharacterRotation it goes left.
    const bool right = rot && rot->lookingRight;
    aim->TargetAim(at + Vec3{0, 0, right ? -kAimAhead : kAimAhead});
}

}  // namespace lb
