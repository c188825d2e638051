// The handle of one stickman: body references, sibling components, the ground
// and wall state derived from the ground checkers each frame, alive/fallen/
// frozen state, match statistics, sounds and outfit, and the stickman-wide
// actions (colour, outfit, heal, immortality, freeze, hit flash, sounds).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "body/outfit_data.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class PartCheckCollision;
class Rigidbody;
class CharacterRenderer;
class CharacterHealth;
class CharacterMovement;
class CharacterParticles;
class TweenPosition;
class AudioSource;
class MenuVisualEffectController;
class AimHelper;

class CharacterInformation : public Component {
public:
    LB_COMPONENT(CharacterInformation)

    /// The stickman counts as grounded only this long after a jump.
    static constexpr float kGroundLockAfterJump = 0.2f;
    /// Timer value that keeps the posture behaviours off while dead.
    static constexpr float kDeadFallen = -10.0f;
    static constexpr float kMaxAngularVelocity = 20.0f;
    /// Running speed (units/s) per unit of the running mission.
    static constexpr float kRunMissionSpeed = 250.0f;
    /// Frames per second the running mission was tuned at: progress per second of game time
    /// is speed / kRunMissionSpeed x this, whatever the real frame rate.
    static constexpr float kRunMissionFrameRate = 60.0f;

    // Ground, wall and jump state.
    bool isAlive = false;
    bool isGrounded = false;
    float sinceGrounded = 0;
    float sinceWall = 1.0f;
    float isFallen = 0;  ///< a timer despite the name: > 0 from the first frame after a respawn until death
    float shortestDistanceFromHeadToGround = 0;
    float sinceJumped = 0;
    bool freeze = false;
    int jumpTick = 0;  ///< air jumps left
    Vec3 landPosition;
    Vec3 wallNormal;
    std::vector<PartCheckCollision*> groundCheckers;

    // Body.
    GameObject* headTransform = nullptr;
    Rigidbody* mainRig = nullptr;
    Rigidbody* holderRig = nullptr;
    std::vector<Ref<Rigidbody>> rigidbodies;

    // Siblings.
    CharacterRenderer* characterRenderer = nullptr;
    CharacterHealth* characterHealth = nullptr;
    CharacterMovement* characterMovement = nullptr;
    CharacterParticles* characterParticles = nullptr;
    TweenPosition* tweener = nullptr;
    AimHelper* aimHelper = nullptr;
    Ref<MenuVisualEffectController> menuVisual;  ///< set by the menu on its demonstration stickmen

    RoutineHandle cImmo;
    bool isDemo = false;
    /// Template: created frozen (shapes on), so nobody moves before the match releases it.
    bool startFrozen = false;

    // Match statistics.
    int kills = 0;
    int headShots = 0;
    float damage = 0;
    int waves = 0;

    // Sounds: clip names.
    AudioSource* source = nullptr;
    std::string gethit, jump, pickup, swing, die;

    std::vector<GameObject*> OutfitSet;  ///< index = outfit id
    std::optional<OutfitData> activeOutfit;

    void SetColor(const Color& c);
    void SetOutFit(const OutfitData& od);
    void Heal();
    void Immortal(float duration);
    void Freeze(bool enableCollider);
    void DeFreeze();
    void ShowHit();
    void PlayGetHit() { PlayClip(gethit); }
    void PlayJump() { PlayClip(jump); }
    void PlayPickup() { PlayClip(pickup); }
    void PlaySwing() { PlayClip(swing); }
    void PlayDie() { PlayClip(die); }
    void CheckIfGrounded();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine coroImmortal(float duration);
    void PlayClip(const std::string& clip);
};

}  // namespace lb
