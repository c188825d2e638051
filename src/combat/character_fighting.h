// What a stickman does with its arms: holds at most one weapon (jointed to the
// right hand and steered towards the aim each frame), picks weapons up and drops
// them, and turns the one attack command into a shot or a physics-driven punch
// or kick. The blow itself is dealt by the CharacterPunch on the swinging limb.
#pragma once

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class AimHelper;
class CharacterInformation;
class CharacterPunch;
class ConfigurableJoint;
class Rigidbody;
class Weapon;

class CharacterFighting : public Component {
public:
    LB_COMPONENT(CharacterFighting)

    static constexpr float kPunchInterval = 0.5f;
    /// Airborne this long (or jumped this recently) and the attack is a kick.
    static constexpr float kKickAirTime = 0.3f;
    static constexpr float kKickAfterJump = 0.4f;
    static constexpr float kKickMultiplier = 3.0f;
    static constexpr float kPunchMultiplier = 1.5f;
    static constexpr float kTorsoShare = 0.03f;  ///< of the swing's pull, given to the torso
    static constexpr float kSwingDamping = 0.9f;  ///< limb velocity kept per physics step of a swing
    static constexpr float kHoldSideOffset = 0.5f;
    static constexpr float kHeldAngularDrag = 20.0f;
    /// A dropped weapon stays on its holder's layer this long, so the holder cannot grab it back.
    static constexpr float kDropIgnoreTime = 3.0f;
    static constexpr float kDroppedScale = 1.25f;
    static constexpr float kDropLift = 10.0f;
    static constexpr float kDropTwist = 1000.0f;
    static constexpr float kDropPop = 50.0f;
    static constexpr float kDropSpin = 1000000.0f;
    static constexpr int kDefaultLayer = 0;
    /// Below this squared length a turning axis counts as undefined (opposite directions).
    static constexpr float kStuckAxis = 1e-6f;

    AimHelper* aimHelper = nullptr;
    CharacterInformation* info = nullptr;
    Rigidbody* leftHand = nullptr;
    Rigidbody* rightHand = nullptr;
    Rigidbody* leftKnee = nullptr;
    Rigidbody* torso = nullptr;
    GameObject* holdPosition = nullptr;
    float rotationHoldForce = 500;
    float positionHoldForce = 100;
    float punchForce = 60000;
    float punchTime = 0.3f;
    AnimationCurve punchCurve;

    Ref<Weapon> weapon;
    ConfigurableJoint* holdWeaponJoint = nullptr;
    CharacterPunch* leftHandPunch = nullptr;
    CharacterPunch* rightHandPunch = nullptr;
    CharacterPunch* leftKneePunch = nullptr;
    float sincePunch = 0;
    bool stopHit = false;
    bool isSwinging = false;
    bool hitLeft = false;

    /// True after a pickup, false after a drop.
    Event<bool> OnWeaponChange;

    bool hasWeapon() const { return static_cast<bool>(weapon); }
    /// Shoots with a held weapon, else punches or kicks; a successful attack shakes the camera.
    /// Returns whether anything was fired or swung.
    bool Attack();
    /// Takes a weapon into the right hand. Without forcePick nothing happens while one is held;
    /// with it the held one is dropped first.
    void PickupWeapon(Weapon* w, bool forcePick);
    void DropWeapon();
    /// Only valid while a weapon is held.
    int GetWeaponCurrentAmmo() const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool DoShoot();
    bool DoPunch();
    void HoldWeaponPosition(Rigidbody* rb, const Vec3& point, float gain);
    void HoldWeaponRotation(Rigidbody* rb, const Vec3& direction, float gain);
    void SetWeaponLayer(Weapon* w, int layer);
    ConfigurableJoint* AttachHand(Rigidbody* hand, Rigidbody* weaponBody);
    void ReleaseJoint();
    Routine FalseIgnorer(float delay, Ref<Weapon> w);
    Routine DoPunch(Rigidbody* rig, float multiplier, float timeToPunch, const AnimationCurve* curve,
                    CharacterPunch* punchPart);
};

}  // namespace lb
