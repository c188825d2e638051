// A computer opponent's brain. Each frame it fetches the nearest free weapon
// while unarmed, otherwise keeps a distance band to its target; it aims at the
// target all the time, attacks in range and jumps at random, at walls and
// towards weapons above it. It drives the same body and fighting operations as
// the player. The match controller registers the stickmen it fights, resets its
// target and start delay, and switches it on or off (also on the player's own
// stickman for autoplay, and on the menu's demonstration stickmen).
#pragma once

#include <optional>
#include <vector>

#include "combat/damage_infomation.h"
#include "control/arena_routes.h"
#include "control/opponent_profile.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lb {

class AimHelper;
class CharacterFighting;
class CharacterHealth;
class CharacterInformation;
class CharacterMovement;
class CharacterRotation;
class CharacterStep;
class Weapon;

class AIController : public Component {
public:
    LB_COMPONENT(AIController)

    // Rules the design fixes.
    static constexpr float kStartDelay = 2.0f;
    static constexpr float kFirstCheck = 3.0f;
    static constexpr float kCheckInterval = 2.0f;
    static constexpr float kJumpInterval = 0.2f;     ///< at most one jump this often
    static constexpr float kWallJumpWindow = 0.4f;   ///< a wall touched this recently asks for a jump
    static constexpr float kPunchBackOff = 0.5f;     ///< after a punch the band doubles for this long
    static constexpr float kLostWeaponY = -6.5f;     ///< weapons at or below this have fallen out
    static constexpr float kSearchRange = 1000.0f;
    static constexpr float kMinRangeDelta = 0.2f, kMaxRangeDelta = 0.5f;
    // Chances per frame, out of 1000 (draws are 0..999).
    static constexpr int kRandomJumpBelow = 3;
    static constexpr int kDemoJumpUpTo = 5;
    static constexpr int kAttackJumpUpTo = 2;
    // Reaching goals on other levels of the arena.
    static constexpr float kStallSeconds = 3.0f;   ///< no progress this long: pick another goal
    static constexpr float kProgressStep = 0.5f;   ///< closer by this much counts as progress
    static constexpr float kForgetWeapon = 10.0f;  ///< a weapon given up on is left alone this long
    static constexpr float kCeilingReach = 2.6f;   ///< a platform this close overhead: no jumping
    static constexpr float kClimbSeconds = 1.6f;   ///< longest steering after a climbing jump
    static constexpr float kWeaponJumpReach = 2.5f;  ///< along z: a weapon farther off is walked to first
    static constexpr float kStandingHip = 1.1f;    ///< the main body's height over the feet, and a little

    // Own stickman (template references; found on the root when not named).
    CharacterInformation* info = nullptr;
    AimHelper* aimHelper = nullptr;
    CharacterFighting* fighting = nullptr;
    Ref<CharacterHealth> health;
    CharacterRotation* rotation = nullptr;
    CharacterMovement* movement = nullptr;
    CharacterStep* step = nullptr;

    std::vector<Ref<CharacterInformation>> listEnemy;  ///< the stickmen of the match, own one included
    float punchRange = 1.2f;
    float gunRange = 6.0f;
    float rangeDelta = 0;
    float startDelay = kStartDelay;
    float delayCheck = kFirstCheck;
    bool canAttack = false;
    std::vector<DamageInfomation> damageInfos;  ///< same order as listEnemy
    Ref<CharacterInformation> targetEnemy;
    Ref<Weapon> targetWeapon;
    /// When set it neither fetches weapons nor keeps its distance: it only aims and attacks.
    Ref<GameObject> specialTarget;
    /// How hard it fights; chosen when its enemies are registered (Normal: the plain opponent).
    OpponentProfile profile;
    Difficulty difficulty = Difficulty::Normal;

    /// Preferred distance: the gun range while armed, the punch range otherwise.
    float playingRange() const;

    void RegisterEnemies(const std::vector<CharacterInformation*>& inputList);
    void ResetTarget();
    void ResetDelay() { startDelay = kStartDelay * profile.startDelayScale; }
    /// Fights at this level from now on.
    void SetDifficulty(Difficulty d);
    /// This level at every registration (computer slots of a versus match); otherwise the
    /// match's level applies to opponents and Normal to the player's own and demonstration stickmen.
    void ForceDifficulty(Difficulty d) { forced_ = d; }
    void OnStickmanTakeDamage(CharacterInformation* attacker, float damage);

    /// The free weapon nearest to the body (not held, not fallen out), or null.
    Weapon* GetTargetWeapon();
    /// A living stickman other than this one, at random (no distance is involved).
    CharacterInformation* GetNearestTargetEnemy();
    /// The attacker with the most damage since the last evaluation; clears the records.
    CharacterInformation* GetMostDamageEnemy();
    void ToTargetWeapon();
    void KeepRangeWithStickman();
    /// The opponent's jump request: one per 0.2 s, always straight up.
    void AIJump();
    /// Jumps when a wall on the side it runs was touched recently, from the ground.
    void CheckWallToJump(float side);
    /// Aims at the target's main body; the argument is not used.
    void AimTargetStickman(const Vec3& target);
    void AttackTargetStickman();

    /// The arena's standing surfaces, read from the map in play (or the whole scene without a
    /// match) when it changes.
    ArenaRoutes& Routes() { return routes_; }

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Forgotten {
        Ref<Weapon> weapon;
        double until = 0;
    };
    ArenaRoutes routes_;
    Ref<GameObject> routesRoot_;
    Vec3 routesRootAt_;
    bool routesBuilt_ = false;
    std::vector<Forgotten> forgotten_;
    // Progress toward the current goal.
    const void* goalKey_ = nullptr;
    float bestDistance_ = 0;
    float stalled_ = 0;
    int lastSurface_ = -1;
    float lastMove_ = 0;  ///< the way it ran last frame (0: stood)
    bool wallJumped_ = false;
    // A climbing jump in progress: steer here and take the air jump at the top.
    float climbing_ = 0;
    float climbZ_ = 0;
    float climbTop_ = 0;
    bool climbAirJumped_ = false;

    void RefreshRoutes();
    /// A jump at a wall it runs into.
    void WallJump();
    /// Runs towards a goal on another level; false when the plain rules should move instead.
    bool Navigate(const Vec3& goal);
    void RunTowards(float z);
    bool CeilingAbove() const;
    /// Watches the distance to the goal; true once it has not shrunk for kStallSeconds.
    bool Stalled(const void* key, float distance, float dt);
    void GiveUpGoal();
    bool IsForgotten(const Weapon* w) const;
    void FindSiblings();
    bool Armed() const;
    Vec3 Body() const;
    Difficulty ChooseDifficulty() const;
    /// The aim of Easy and Hard: trailing, turning at a bounded rate, wandering a little.
    void HumanAim(const Vec3& target, float dt);
    /// Strength of a weapon for the choice between free weapons (damage per second).
    static float DamageRate(const Weapon& w);

    std::optional<Difficulty> forced_;
    float inRange_ = 0;      ///< seconds the attack condition has held
    bool aimStarted_ = false;
    Vec3 aimPoint_;
    Vec3 aimOffset_;
    float aimOffsetLeft_ = 0;
};

}  // namespace lb
