/*
 * Loads a weapon's record, then runs the weapon in the arena: cooldown, firing, recoil and
 * balance. Shoot is the entry point: it checks the flag Update sets, pays the ammunition and hands
 * over to one routine per attack type. These routines make projectiles through Create and Arm,
 * either directly or by way of Fire, and push the weapon and its holder back through RecoilForce.
 * Damage, cooldown, recoil and price are worked out from the base values and Level on each call,
 * so a level change needs no recalculation. Awake and OnDestroy keep a per-scene list of weapons
 * that All hands out.
 */
#include "combat/weapon.h"

#include <cmath>

#include "body/character_information.h"
#include "body/character_stay_in_dimension.h"
#include "combat/character_fighting.h"
#include "combat/combat_links.h"
#include "progress/mission.h"
#include "combat/projectiles.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(Weapon);

namespace {
// The scene's awake weapons, in waking order.
struct AwakeWeaponList {
    // Raw pointers that own nothing: each is added in Awake and must leave in OnDestroy, or the
    // list would keep a dangling entry.
    std::vector<Weapon*> all;
};
std::vector<Weapon*>& AwakeWeapons(Scene& scene) { return scene.Owned<AwakeWeaponList>().all; }

// Takes either a number from 0 to 4 or an exact, case-sensitive name. The position in kNames is
// cast straight to the enum, so both must keep the same order. The last line relies on Fail not
// returning.
Weapon_Attack_Type ReadAttackType(const ContentReader& r) {
    if (!r.Has("attackType")) r.Fail("attackType", "missing: expected Single, Multiple, Burst, Grenade or Bounce");
    const auto& v = r.At("attackType");
    if (v.is_number_integer()) return static_cast<Weapon_Attack_Type>(r.IntIn("attackType", 0, 0, 4));
    static const char* kNames[] = {"Single", "Multiple", "Burst", "Grenade", "Bounce"};
    std::string s = r.String("attackType");
    for (int i = 0; i < 5; ++i)
        if (s == kNames[i]) return static_cast<Weapon_Attack_Type>(i);
    r.Fail("attackType", "expected Single, Multiple, Burst, Grenade or Bounce, got '" + s + "'");
}

float Positive(const ContentReader& r, const char* key) {
    float v = r.RequireFloat(key);
    // Written as a negated comparison so that NaN is refused as well as zero and negatives.
    if (!(v > 0)) r.Fail(key, "must be greater than 0");
    return v;
}

float NotNegative(const ContentReader& r, const char* key) {
    float v = r.RequireFloat(key);
    if (v < 0) r.Fail(key, "must not be negative");
    return v;
}

int AtLeast(const ContentReader& r, const char* key, int lo) {
    int v = r.RequireInt(key);
    if (v < lo) r.Fail(key, "must be at least " + std::to_string(lo));
    return v;
}
}  // namespace

// Growth compounds: base damage 10 at level 2 gives 10 * 1.03 * 1.03 = 10.609. Level 0 leaves the
// base value.
float Weapon::WeaponDamage() const { return damage * std::pow(kDamagePerLevel, static_cast<float>(Level)); }

float Weapon::WeaponShootCooldown() const {
    return shootCooldown * std::pow(kCooldownPerLevel, static_cast<float>(Level));
}

float Weapon::WeaponRecoilForce() const {
    return recoilForce * std::pow(kRecoilPerLevel, static_cast<float>(Level));
}

// Scales the purchase price: 1000 coins at level 3 gives 1000 * 1.953125, rounded to 1953.
int Weapon::PriceUpgrade() const {
    return mathf::RoundToInt(static_cast<float>(priceCoin) * std::pow(kPricePerLevel, static_cast<float>(Level)));
}

void Weapon::SetLevel(int lv) {
    Level = lv;
    // MaxAmmo reads Level, so the level has to be stored first. With baseAmmo 10 and upgradeAmmo
    // 2, level 3 fills up to 16.
    currentAmmo = MaxAmmo();
}

// Hands out the live list, not a copy: waking or destroying a weapon while looping over it would
// invalidate the loop.
const std::vector<Weapon*>& Weapon::All(Scene& scene) { return AwakeWeapons(scene); }

void Weapon::LoadRecord(const ContentReader& r) {
    id = AtLeast(r, "id", 0);
    itemName = r.RequireString("itemName");
    priceCoin = AtLeast(r, "priceCoin", 0);
    baseAmmo = AtLeast(r, "baseAmmo", 1);
    upgradeAmmo = AtLeast(r, "upgradeAmmo", 0);
    sprName = r.RequireString("sprName");
    damage = Positive(r, "damage");
    shootCooldown = Positive(r, "shootCooldown");
    recoilForce = NotNegative(r, "recoilForce");
    spread = NotNegative(r, "spread");
    attackType = ReadAttackType(r);
    multipleShotCount = AtLeast(r, "multipleShotCount", 1);
    burstShotCount = AtLeast(r, "burstShotCount", 1);
    shootSound = r.RequireString("shootSound");
}

void Weapon::Load(const ContentReader& r) {
    // Comes first because the template checks below depend on attackType.
    LoadRecord(r);
    if (!r.Has("muzzleTransform")) r.Fail("muzzleTransform", "missing: expected the path of the muzzle object");
    muzzleTransform = r.ObjectAt("muzzleTransform");
    muzzleFlash = r.Has("muzzleFlash") ? r.ComponentAt<ParticleEmitter>("muzzleFlash") : nullptr;
    bulletPrefab = r.TemplateRef("bulletPrefab");
    grenadePrefab = r.TemplateRef("grenadePrefab");
    if (attackType == Weapon_Attack_Type::Grenade && !grenadePrefab)
        r.Fail("grenadePrefab", "missing: a Grenade weapon needs a grenade template");
    if (attackType != Weapon_Attack_Type::Grenade && !bulletPrefab)
        r.Fail("bulletPrefab", "missing: this attack type needs a projectile template");
    body = r.Has("body") ? r.ComponentAt<Rigidbody>("body") : gameObject()->GetComponent<Rigidbody>();
    if (!body) r.Fail("body", "the weapon object has no Rigidbody");
}

void Weapon::Awake() {
    AwakeWeapons(scene()).push_back(this);
    if (!body) body = gameObject()->GetComponent<Rigidbody>();
    source = gameObject()->AddComponent<AudioSource>();
    source->clip = shootSound;
    source->playOnAwake = false;
    source->loop = false;
    cols = gameObject()->GetComponentsInChildren<Collider>(true);
    // Weapons are drawn in front of the stickmen.
    if (auto* sr = gameObject()->GetComponentInChildren<SpriteRenderer>(true)) {
        sr->sortingLayer = "Top";
        sr->sortingOrder = kTopOrder;
    }
}

void Weapon::OnDestroy() { std::erase(AwakeWeapons(scene()), this); }

void Weapon::Start() {
    if (body) body->SetMaxAngularVelocity(kMaxAngularVelocity);
    // Fills up for whatever Level is set by now; a count written to currentAmmo before Start is
    // lost.
    currentAmmo = MaxAmmo();
}

// sinceShoot starts at 0, so a new weapon also waits out one full cooldown before its first shot.
// The cooldown is read afresh each frame, so an upgrade counts at once.
void Weapon::Update() {
    sinceShoot += scene().time.DeltaTime();
    canShoot = sinceShoot > WeaponShootCooldown();
}

void Weapon::FixedUpdate() {
    // Keep the weapon upright in the holder's hands: its up axis turns to the in-plane
    // perpendicular of the barrel on the side the holder aims at.
    CharacterInformation* holder = owner.Get();
    if (!holder || !body) return;
    float side = mathf::Sign(combat::ReadAim(holder->aimHelper, holder).targetLocalZ);
    Vec3 a = transform().Right() * -side;
    // With the barrel along +z and side 1, a is (0, 0, -1) and the cross product gives (0, 1, 0),
    // straight up. Barrel and side both reversed give the same result.
    Vec3 desired = Vec3::Cross(a, Vec3::Left());
    Vec3 up = transform().Up();
    float angle = Vec3::Angle(up, desired);
    Vec3 axis = Vec3::Cross(up, desired);
    // Exactly upside down has no cross product: roll about the barrel.
    if (axis.SqrMagnitude() < kStuckAxis && angle > 90) axis = transform().Right();
    // The axis is not normalised: its length is the sine of the angle, so the torque grows with
    // both. A tilt of 30 degrees gives 30 * 0.5 * 500 = 7500, one of 90 degrees 45000. The angular
    // velocity cap set in Start limits the resulting spin.
    body->AddTorque(axis * angle * kUprightGain, ForceMode::Acceleration);
}

Vec3 Weapon::MuzzleForward() const {
    return muzzleTransform ? muzzleTransform->transform().Forward() : transform().Right();
}

bool Weapon::Shoot(const Vec3& /*target*/) {
    if (!canShoot || currentAmmo < 1) return false;
    if (combat::SoundOn(scene()) && source) source->PlayOneShot(shootSound);
    if (muzzleFlash) muzzleFlash->Play();
    switch (attackType) {
        case Weapon_Attack_Type::Single:
            currentAmmo -= 1;
            SingleShoot();
            break;
        case Weapon_Attack_Type::Multiple:
            currentAmmo -= 1;
            MultipleShoot(multipleShotCount);
            break;
        case Weapon_Attack_Type::Burst:
            // A burst is paid for up front and fired in full, even past the last round.
            currentAmmo -= burstShotCount;
            BurstShoot(burstShotCount);
            break;
        case Weapon_Attack_Type::Grenade:
            currentAmmo -= 1;
            GrenadeShoot();
            break;
        case Weapon_Attack_Type::Bounce:
            currentAmmo -= 1;
            BounceShoot();
            break;
        default:
            Log::Warn("Why here?");
            break;
    }
    sinceShoot = 0;
    // Tests for zero or less because a burst can overdraw: 2 rounds minus a burst of 3 leaves -1.
    if (currentAmmo <= 0) DropAndDestroy();
    return true;
}

void Weapon::BurstShoot(int count) { StartRoutine(coroBurstShot(count)); }

// Returns null without a template, or when the built object carries no Bullet; that object is
// destroyed again, so callers must check the result.
Bullet* Weapon::Create(const Template* prefab) {
    if (!prefab) return nullptr;
    const Transform& m = muzzleTransform ? muzzleTransform->transform() : transform();
    GameObject* g = scene().Instantiate(*prefab, m.Position(), m.Rotation());
    auto* b = g->GetComponent<Bullet>();
    if (!b) {
        Log::Error("content/" + prefab->Path() + ": the projectile template has no Bullet, BounceBullet or Grenade");
        scene().Destroy(g);
    }
    return b;
}

void Weapon::Arm(Bullet* b) {
    if (!b) return;
    // Damage and owner are fixed here, so a later upgrade does not change a projectile in flight.
    b->SetBullet(WeaponDamage(), owner.Get());
    // The shooting mission counts the player's bullets as they leave the weapon.
    if (combat::IsPlayer(scene(), owner.Get())) combat::ReportMission(scene(), MissionType::Shoot, 1);
    OnProjectileCreated.Invoke(b);
}

Bullet* Weapon::Fire(const Template* prefab) {
    Bullet* b = Create(prefab);
    Arm(b);
    return b;
}

// Does not use Fire, because the random turn of up to spread degrees either way must be applied
// before Arm tells the listeners.
void Weapon::SingleShoot() {
    Bullet* b = Create(bulletPrefab);
    if (b && spread != 0) {
        Transform& t = b->transform();
        t.SetRotation(t.Rotation() * Quat::AngleAxis(scene().random.Range(-spread, spread), Vec3::Right()));
    }
    Arm(b);
    RecoilForce();
}

void Weapon::MultipleShoot(int count) {
    RecoilForce();
    for (int i = 0; i < count; ++i) {
        Bullet* b = Fire(bulletPrefab);
        if (!b) continue;
        // Fan about the projectile's own x axis; it picks the turn up at its first physics step.
        float angle = -kFanStep * static_cast<float>(count / 2) + kFanStep * static_cast<float>(i);
        Transform& t = b->transform();
        t.SetRotation(t.Rotation() * Quat::AngleAxis(angle, Vec3::Right()));
    }
    // One shove per fan, whatever the count, on top of the kick RecoilForce gave holderRig.
    if (CharacterInformation* holder = owner.Get(); holder && holder->mainRig)
        holder->mainRig->AddForce(MuzzleForward() * (-kFanBodyKick * WeaponRecoilForce()), ForceMode::Impulse);
}

// The holder is kicked once per burst, the weapon on every projectile: a burst of 3 pushes the
// weapon by 20 + 3 * 30 = 110 in all. The muzzle is read again for each projectile, so the burst
// follows a moving aim.
Routine Weapon::coroBurstShot(int count) {
    RecoilForce();
    for (int i = 0; i < count; ++i) {
        if (body) body->AddForce(MuzzleForward() * -kBurstKick, ForceMode::Impulse);
        Fire(bulletPrefab);
        co_await WaitSeconds(kBurstInterval);
    }
}

void Weapon::GrenadeShoot() {
    Bullet* g = Fire(grenadePrefab);
    RecoilForce();
    // Fire returns null when no projectile could be made; the recoil has been applied by then
    // either way.
    if (g && g->body()) {
        g->body()->SetUseGravity(true);
        g->body()->AddForce(g->transform().Forward() * kGrenadeThrow, ForceMode::Impulse);
    }
}

void Weapon::BounceShoot() {
    Fire(bulletPrefab);
    RecoilForce();
}

// The weapon's own kick is constant, while the holder's shrinks with Level. A weapon nobody holds
// gets only the first.
void Weapon::RecoilForce() {
    Vec3 fwd = MuzzleForward();
    if (body) body->AddForce(fwd * -kWeaponKick, ForceMode::Impulse);
    if (CharacterInformation* holder = owner.Get(); holder && holder->holderRig)
        holder->holderRig->AddForce(fwd * -WeaponRecoilForce(), ForceMode::Impulse);
}

void Weapon::DropAndDestroy() {
    if (CharacterInformation* holder = owner.Get())
        if (auto* f = holder->gameObject()->GetComponent<CharacterFighting>()) f->DropWeapon();
    // The delay lets a last burst finish, since its routine runs on this weapon: 3 projectiles
    // 0.05 s apart need about 0.1 s of the 1 s. Removal goes ahead even without a holder.
    scene().Destroy(gameObject(), kEmptyLifetime);
}

}  // namespace lb
