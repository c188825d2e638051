/*
 * Moves a stickman's limbs and held weapon with forces, so physics decides where they end up. Load
 * and Awake resolve the limbs and give each striking limb a CharacterPunch; after that
 * PickupWeapon and DropWeapon switch Attack between shooting and swinging. A swing runs as a
 * routine over several physics steps and shares sincePunch, stopHit, isSwinging and the limb's
 * isSetPunch with CharacterPunch, which reads them to judge a hit and can end the swing early. The
 * weapon reference and the hand joint are kept separately, so Update has to clear the joint when
 * the weapon vanishes.
 */
#include "combat/character_fighting.h"

#include <string>

#include "body/character_information.h"
#include "body/character_particles.h"
#include "body/character_stay_in_dimension.h"
#include "combat/character_punch.h"
#include "combat/combat_links.h"
#include "combat/weapon.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "progress/daily_mission_controller.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterFighting);

namespace {
// Where the stickman template keeps its limbs, when the fighting settings do not name them.
constexpr const char* kLeftHandPath = "HandL";
constexpr const char* kRightHandPath = "HandR";
constexpr const char* kLeftKneePath = "LowerLegL";
constexpr const char* kTorsoPath = "Torso";

/// A swing that is strong through the middle of its run and eases out at the end.
AnimationCurve DefaultPunchCurve() { return AnimationCurve::Linear({{0, 1}, {0.6f, 1}, {1, 0}}); }

// A key present in the content wins; otherwise the default path is looked up from the template's
// root object. A null root, a missing child and a child without a Rigidbody all end in the same
// content error, so the message names the path that was tried.
Rigidbody* Limb(const ContentReader& r, const char* key, const char* defaultPath) {
    if (r.Has(key)) return r.ComponentAt<Rigidbody>(key);
    GameObject* root = r.RootObject();
    GameObject* g = root ? root->Find(defaultPath) : nullptr;
    Rigidbody* rb = g ? g->GetComponent<Rigidbody>() : nullptr;
    if (!rb) r.Fail(key, std::string("missing, and the template has no body at '") + defaultPath + "'");
    return rb;
}

// Reuses a CharacterPunch already on the limb, which keeps the settings it was loaded with, and
// adds a default one otherwise. A null limb gives null, and DoPunch then refuses the attack.
CharacterPunch* PunchOn(Rigidbody* limb) {
    if (!limb) return nullptr;
    GameObject* g = limb->gameObject();
    auto* p = g->GetComponent<CharacterPunch>();
    return p ? p : g->AddComponent<CharacterPunch>();
}
}  // namespace

void CharacterFighting::Load(const ContentReader& r) {
    info = r.Has("info") ? r.ComponentAt<CharacterInformation>("info")
                         : gameObject()->GetComponent<CharacterInformation>();
    aimHelper = combat::ReadAimHelper(r);
    leftHand = Limb(r, "leftHand", kLeftHandPath);
    rightHand = Limb(r, "rightHand", kRightHandPath);
    leftKnee = Limb(r, "leftKnee", kLeftKneePath);
    torso = Limb(r, "torso", kTorsoPath);
    holdPosition = r.Has("holdPosition") ? r.ObjectAt("holdPosition") : rightHand->gameObject();
    rotationHoldForce = r.Float("rotationHoldForce", rotationHoldForce);
    positionHoldForce = r.Float("positionHoldForce", positionHoldForce);
    punchForce = r.Float("punchForce", punchForce);
    punchTime = r.Float("punchTime", punchTime);
    // The swing routine divides by punchTime. Written as !(x > 0), the test also rejects NaN,
    // which x <= 0 would let through.
    if (!(punchTime > 0)) r.Fail("punchTime", "must be greater than 0");
    punchCurve = r.Curve("punchCurve", DefaultPunchCurve());
}

void CharacterFighting::Awake() {
    // Load fills info and the curve; these two fallbacks serve a component set up without it.
    if (!info) info = gameObject()->GetComponent<CharacterInformation>();
    if (punchCurve.Empty()) punchCurve = DefaultPunchCurve();
    leftHandPunch = PunchOn(leftHand);
    rightHandPunch = PunchOn(rightHand);
    leftKneePunch = PunchOn(leftKnee);
}

void CharacterFighting::Start() {
    // The hub finds the stickman's aim helper at creation; take it unless the template named one.
    if (!aimHelper && info) aimHelper = info->aimHelper;
}

void CharacterFighting::Update() {
    const float dt = scene().time.DeltaTime();
    Weapon* w = weapon.Get();
    if (!w && holdWeaponJoint) {
        // The held weapon was destroyed outright: let go of what is left of it.
        ReleaseJoint();
        OnWeaponChange.Invoke(false);
    }
    if (w && w->body) {
        combat::Aim aim = combat::ReadAim(aimHelper, info);
        // Only the sign is used: a target at local z -3 puts the hold point half a unit back along
        // the stickman's forward axis, one at +3 half a unit ahead.
        float side = mathf::Sign(aim.targetLocalZ);
        Vec3 point = aim.origin + transform().Forward() * (side * kHoldSideOffset);
        HoldWeaponPosition(w->body, point, positionHoldForce);
        HoldWeaponRotation(w->body, aim.direction, rotationHoldForce);
    }
    sincePunch += dt;
}

void CharacterFighting::HoldWeaponPosition(Rigidbody* rb, const Vec3& point, float gain) {
    // Acts as a spring: the acceleration grows with the distance left and does not depend on the
    // weapon's mass. With gain 100, a 0.02 s frame and 0.2 units to go it is 0.2 * 100 * 0.02 =
    // 0.4.
    rb->AddForce((point - rb->transform().Position()) * (gain * scene().time.DeltaTime()), ForceMode::Acceleration);
}

void CharacterFighting::HoldWeaponRotation(Rigidbody* rb, const Vec3& direction, float gain) {
    // The barrel is the weapon's right axis.
    Vec3 right = rb->transform().Right();
    float angle = Vec3::Angle(right, direction);
    Vec3 axis = Vec3::Cross(right, direction);
    // Pointing exactly away (a weapon handed over facing backwards) has no cross product: turn
    // about the play plane's normal instead of staying stuck.
    if (axis.SqrMagnitude() < kStuckAxis && angle > 90) axis = Vec3::Right();
    // For a unit direction the cross product's length is the sine of the angle, so the torque
    // fades out as the barrel lines up. At 30 degrees off, gain 500 and a 0.02 s frame it is 0.5 *
    // 30 * 500 * 0.02 = 150.
    rb->AddTorque(axis * (angle * gain * scene().time.DeltaTime()), ForceMode::Acceleration);
}

bool CharacterFighting::Attack() {
    bool done = hasWeapon() ? DoShoot() : DoPunch();
    if (done) {
        combat::Aim aim = combat::ReadAim(aimHelper, info);
        // The minus sign kicks the camera against the aim, like recoil.
        combat::AddCameraShake(scene(), -(aim.target - aim.origin).Normalized());
    }
    return done;
}

bool CharacterFighting::DoShoot() {
    Weapon* w = weapon.Get();
    return w && w->Shoot(combat::ReadAim(aimHelper, info).target);
}

int CharacterFighting::GetWeaponCurrentAmmo() const {
    Weapon* w = weapon.Get();
    return w ? w->currentAmmo : 0;
}

// --- Holding ---------------------------------------------------------------

void CharacterFighting::PickupWeapon(Weapon* w, bool forcePick) {
    if (!w) return;
    if (hasWeapon()) {
        if (!forcePick) return;
        // Dropping first releases the old joint before AttachHand makes a new one. Listeners of
        // OnWeaponChange therefore hear false and then true during a forced swap.
        DropWeapon();
    }
    if (combat::IsPlayer(scene(), info)) combat::ReportMission(scene(), MissionType::PickUpWeapon, 1);
    // Undoes the enlarged scale that DropWeapon leaves on a weapon.
    w->transform().SetLocalScale(Vec3::One());
    if (w->body) w->body->SetAngularDrag(kHeldAngularDrag);
    if (info) info->PlayPickup();
    weapon = w;
    w->owner = info;
    // The move has to come before AttachHand, which derives the joint's anchor from where the
    // weapon is at that moment.
    if (holdPosition) w->transform().SetPosition(holdPosition->transform().Position());
    SetWeaponLayer(w, torso ? torso->gameObject()->layer() : gameObject()->layer());
    if (rightHand && w->body) holdWeaponJoint = AttachHand(rightHand, w->body);
    // The joint keeps a held weapon in the plane.
    if (auto* stay = w->gameObject()->GetComponent<CharacterStayInDimension>()) stay->SetEnabled(false);
    OnWeaponChange.Invoke(true);
}

void CharacterFighting::DropWeapon() {
    Weapon* w = weapon.Get();
    if (!w) return;
    // An empty owner marks the weapon as free: CharacterPart picks up only such weapons, and
    // FalseIgnorer changes the layer only of such weapons.
    w->owner.Reset();
    Rigidbody* b = w->body;
    if (b) {
        b->AddForce(Vec3::Up() * kDropLift, ForceMode::Force);
        b->AddTorque(Vec3::Up() * kDropTwist, ForceMode::Force);
    }
    if (auto* stay = w->gameObject()->GetComponent<CharacterStayInDimension>()) stay->SetEnabled(true);
    // The routine gets a Ref because the weapon may be destroyed during the wait.
    StartRoutine(FalseIgnorer(kDropIgnoreTime, Ref<Weapon>(w)));
    ReleaseJoint();
    if (b) {
        // Comes after ReleaseJoint, so the pop throws the weapon without tugging at the hand.
        b->AddForce(Vec3::Up() * kDropPop, ForceMode::Impulse);
        // Spins about the plane's normal, limited by the weapon's maximum angular velocity.
        b->AddTorque(Vec3::Right() * kDropSpin, ForceMode::Acceleration);
        b->SetAngularDrag(0);
    }
    w->transform().SetLocalScale(Vec3::One() * kDroppedScale);
    weapon.Reset();
    OnWeaponChange.Invoke(false);
}

void CharacterFighting::SetWeaponLayer(Weapon* w, int layer) {
    for (Collider* c : w->cols)
        if (c) c->gameObject()->SetLayer(layer);
}

ConfigurableJoint* CharacterFighting::AttachHand(Rigidbody* hand, Rigidbody* weaponBody) {
    auto* j = hand->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = weaponBody;
    // Position is locked and rotation is free: the hand carries the weapon while
    // HoldWeaponRotation can still turn it towards the aim.
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Free;
    j->enableProjection = true;
    j->autoConfigureConnectedAnchor = true;
    j->anchor = hand->transform().InverseTransformPoint(weaponBody->transform().Position());
    return j;
}

void CharacterFighting::ReleaseJoint() {
    if (!holdWeaponJoint) return;
    // Off at once, so no physics step left in this frame still holds the weapon.
    holdWeaponJoint->SetEnabled(false);
    scene().Destroy(holdWeaponJoint);
    holdWeaponJoint = nullptr;
}

Routine CharacterFighting::FalseIgnorer(float delay, Ref<Weapon> w) {
    co_await WaitSeconds(delay);
    // A weapon somebody else has picked up meanwhile stays on that stickman's layer.
    if (Weapon* wp = w.Get(); wp && !wp->owner) SetWeaponLayer(wp, kDefaultLayer);
}

// --- Punching --------------------------------------------------------------

bool CharacterFighting::DoPunch() {
    // sincePunch starts at 0, so a new component also waits half a second before its first blow.
    if (sincePunch < kPunchInterval) return false;
    // Off the ground for more than 0.3 s, or within 0.4 s of a jump, the knee strikes instead of a
    // hand. A kick leaves hitLeft alone, so the hands resume their alternation afterwards; the
    // first punch uses the right hand.
    if (info && (info->sinceGrounded > kKickAirTime || info->sinceJumped < kKickAfterJump)) {
        if (!leftKnee || !leftKneePunch) return false;
        StartRoutine(DoPunch(leftKnee, kKickMultiplier, punchTime, &punchCurve, leftKneePunch));
        return true;
    }
    Rigidbody* hand = hitLeft ? leftHand : rightHand;
    CharacterPunch* part = hitLeft ? leftHandPunch : rightHandPunch;
    if (!hand || !part) return false;
    StartRoutine(DoPunch(hand, kPunchMultiplier, punchTime, &punchCurve, part));
    hitLeft = !hitLeft;
    return true;
}

// Runs one swing. It marks the limb as striking, then pulls it along the current aim once per
// physics step until the time is up, the stickman dies or CharacterPunch sets stopHit. The flags
// are cleared at the end whichever way the loop stops.
Routine CharacterFighting::DoPunch(Rigidbody* rig, float multiplier, float timeToPunch, const AnimationCurve* curve,
                                   CharacterPunch* punchPart) {
    bool hasSetPunch = false;
    sincePunch = 0;
    float t = 0;
    punchPart->isSetPunch = true;
    combat::Aim aim = combat::ReadAim(aimHelper, info);
    if (info && info->characterParticles) info->characterParticles->PlayPunchEffect(rig->transform().Position(), aim.target);
    if (info) info->PlaySwing();
    while (t < 1 && (!info || info->isAlive) && !stopHit) {
        co_await NextPhysicsStep();
        const float step = scene().time.fixedDeltaTime;
        // isSwinging turns true only once a physics step has come and the curve gives some pull;
        // CharacterPunch relies on it for swings longer than a second.
        if (curve->Evaluate(t) > 0 && !hasSetPunch) {
            hasSetPunch = true;
            isSwinging = true;
        }
        // t is the finished fraction of the swing: with a 0.02 s step and punchTime 0.3 it grows
        // by about 0.067, which gives roughly 15 steps.
        t += step / timeToPunch;
        Vec3 dir = combat::ReadAim(aimHelper, info).direction.Normalized();
        // The aim is read anew each step, so the swing follows a moving target. At full curve and
        // a 0.02 s step a punch pulls with 0.02 * 1.5 * 60000 = 1800 and a kick with 3600; the
        // torso gets 3 percent of that, 54 for a punch.
        Vec3 pull = dir * (step * multiplier * punchForce * curve->Evaluate(t));
        rig->AddForce(pull, ForceMode::Acceleration);
        if (torso) torso->AddForce(pull * kTorsoShare, ForceMode::Acceleration);
        rig->SetVelocity(rig->Velocity() * kSwingDamping);
    }
    // Left set, this would end the next swing before its first step.
    stopHit = false;
    isSwinging = false;
    punchPart->isSetPunch = false;
}

}  // namespace lb
