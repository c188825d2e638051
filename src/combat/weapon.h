// A weapon: one entry of the weapon catalogue (identity, price, ammunition and
// the base fighting values the upgrade levels derive from) and, in the arena,
// the object that counts its cooldown, fires in one of five ways, kicks back
// against its holder and keeps itself upright in the holder's hands. Holding,
// picking up and dropping belong to the holder's CharacterFighting.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class AudioSource;
class Bullet;
class CharacterInformation;
class Collider;
class ParticleEmitter;
class Rigidbody;
class Template;

enum class Weapon_Attack_Type { Single = 0, Multiple = 1, Burst = 2, Grenade = 3, Bounce = 4 };

class Weapon : public Component {
public:
    LB_COMPONENT(Weapon)

    // Upgrade steps the design fixes: each level compounds these factors.
    static constexpr float kDamagePerLevel = 1.03f;
    static constexpr float kCooldownPerLevel = 0.97f;
    static constexpr float kRecoilPerLevel = 0.98f;
    static constexpr float kPricePerLevel = 1.25f;
    static constexpr float kMaxAngularVelocity = 15.0f;
    static constexpr float kUprightGain = 500.0f;
    /// Kick of the weapon itself on a normal shot and on each projectile of a burst.
    static constexpr float kWeaponKick = 20.0f;
    static constexpr float kBurstKick = 30.0f;
    /// A fan shot also shoves the holder's main body by this many times the recoil.
    static constexpr float kFanBodyKick = 20.0f;
    static constexpr float kFanStep = 10.0f;  ///< degrees between the projectiles of a fan
    static constexpr float kBurstInterval = 0.05f;
    static constexpr float kGrenadeThrow = 15.0f;
    static constexpr float kEmptyLifetime = 1.0f;  ///< an emptied weapon is removed this long after the drop
    static constexpr int kTopOrder = 100;
    static constexpr float kStuckAxis = 1e-6f;

    // Catalogue record (template data).
    int id = 0;
    std::string itemName;
    int priceCoin = 0;
    int baseAmmo = 1;
    int upgradeAmmo = 0;
    std::string sprName;
    float damage = 0;
    float shootCooldown = 0.5f;
    float recoilForce = 0;
    float spread = 0;
    Weapon_Attack_Type attackType = Weapon_Attack_Type::Single;
    int multipleShotCount = 1;
    int burstShotCount = 1;
    GameObject* muzzleTransform = nullptr;
    const Template* bulletPrefab = nullptr;
    const Template* grenadePrefab = nullptr;
    ParticleEmitter* muzzleFlash = nullptr;
    std::string shootSound;

    // Run-time state.
    int Level = 0;
    int currentAmmo = 0;
    float sinceShoot = 0;
    bool canShoot = false;
    Ref<CharacterInformation> owner;
    AudioSource* source = nullptr;
    std::vector<Collider*> cols;
    Rigidbody* body = nullptr;

    /// Raised for every projectile this weapon creates, right after it is armed.
    Event<Bullet*> OnProjectileCreated;

    /// Every awake weapon of the scene, until it is destroyed: the opponents look for free
    /// weapons each frame, and this spares them a search of the whole scene.
    static const std::vector<Weapon*>& All(Scene& scene);

    // Derived values.
    int MaxAmmo() const { return baseAmmo + upgradeAmmo * Level; }
    float WeaponBaseDamage() const { return damage; }
    float WeaponDamage() const;
    float WeaponBaseShootCooldown() const { return shootCooldown; }
    float WeaponShootCooldown() const;
    float WeaponBaseRecoilForce() const { return recoilForce; }
    float WeaponRecoilForce() const;
    int PriceUpgrade() const;
    bool CanBuyWithCoin() const { return priceCoin > 0; }

    /// Sets the upgrade level and refills the ammunition to that level's maximum.
    void SetLevel(int lv);
    /// Fires once if the cooldown has passed and ammunition is left; returns whether it fired.
    /// The direction comes from the muzzle; target is not used.
    bool Shoot(const Vec3& target);
    void BurstShoot(int count);

    /// Reads the catalogue values only (no scene references), so the shop can read records
    /// from templates without building them.
    void LoadRecord(const ContentReader& r);
    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void SingleShoot();
    void MultipleShoot(int count);
    void GrenadeShoot();
    void BounceShoot();
    Routine coroBurstShot(int count);
    void RecoilForce();
    void DropAndDestroy();
    /// A projectile at the muzzle, not yet armed.
    Bullet* Create(const Template* prefab);
    /// Arms with the current damage and owner.
    void Arm(Bullet* b);
    Bullet* Fire(const Template* prefab);
    Vec3 MuzzleForward() const;
};

}  // namespace lb
