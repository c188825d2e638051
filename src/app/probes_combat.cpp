// Headless measurements of fighting: ten punches at a standing dummy, every
// catalogue weapon emptied at a dummy six units away, and a chain of exploding
// crates set off by one shot. Each runs on a flat floor with the game's layer
// matrix, the attacker on the first stickman layer and the dummy on the second.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/probe.h"
#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/character_punch.h"
#include "combat/character_part.h"
#include "combat/explosion.h"
#include "combat/projectiles.h"
#include "combat/weapon.h"
#include "control/aim_helper.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {
namespace {

// Fixed step of every run here: one simulated second is 60 frames, however long they take to
// compute.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAttackerLayer = 9;
constexpr int kDummyLayer = 10;
constexpr float kSpawnHeight = 1.2f;
/// The dummy never dies, so every hit is measured.
constexpr float kDummyHealth = 100000;
constexpr float kAttackerHealth = 150;
// Lets freshly spawned bodies drop and come to rest before any position or health is taken as a
// starting value.
constexpr float kSettle = 1.0f;

// Plain pointers into the scene that spawned the fighter, usable only while that scene and the
// stickman exist.
struct Fighter {
    CharacterInformation* info = nullptr;
    CharacterFighting* fighting = nullptr;
    AimHelper* aim = nullptr;

    Vec3 Body() const { return info->mainRig->Position(); }
    float Health() const { return info->characterHealth->currentHealth; }
};

/// An aim helper at the shoulders, for a stickman template that has none yet.
AimHelper* EnsureAim(CharacterInformation* info, CharacterFighting* fighting) {
    // A helper that is already there is returned as it is, and no objects are added.
    if (info->aimHelper) return info->aimHelper;
    GameObject* root = info->gameObject();
    GameObject* chest = root->Find("Chest");
    GameObject* holder = info->scene().CreateObject("AimHelper", chest ? chest : root);
    holder->transform().SetLocalPosition({0, 0.1f, 0});
    auto* aim = holder->AddComponent<AimHelper>();
    // The target hangs on the root and not on the holder, so turning the holder does not carry the
    // target round with it.
    aim->aimTarget = info->scene().CreateObject("AimTarget", root);
    aim->aimPosition = holder;
    // The body and the fighting component each keep their own pointer to the helper, so both are
    // set.
    info->aimHelper = aim;
    if (fighting) fighting->aimHelper = aim;
    return aim;
}

// Owns the scene of one measurement. `finite` starts true and is never set back, so one bad frame
// anywhere in the run shows in the result.
struct Arena {
    std::unique_ptr<Scene> scene;
    bool finite = true;

    void Frame() {
        scene->Frame(kFrame);
        // Looks up the bodies anew each frame, so those created during the run, such as a
        // weapon's, are checked too.
        for (Rigidbody* rb : scene->FindObjectsOfType<Rigidbody>())
            if (!rb->Position().IsFinite() || !rb->Velocity().IsFinite()) finite = false;
    }
    void Run(float seconds) {
        // Rounded, not truncated, so a quotient just below a whole number does not lose a frame:
        // 1.0 s gives 60 frames and 0.2 s gives 12.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) Frame();
    }

    Fighter Spawn(float z, int layer, float health) {
        const Template& stickman = Content::GetTemplate("stickman");
        GameObject* root = scene->Instantiate(stickman, {0, kSpawnHeight, z});
        // Puts every body part on the fighter's layer, since the layer matrix decides by layer
        // what may touch what.
        root->SetLayerInTree(layer);
        Fighter f;
        f.info = root->GetComponent<CharacterInformation>();
        f.fighting = root->GetComponent<CharacterFighting>();
        f.info->SetOutFit(OutfitData{});
        f.info->characterHealth->Respawn(health);
        f.info->DeFreeze();
        f.aim = EnsureAim(f.info, f.fighting);
        return f;
    }
};

// The floor box is 2 high and centred at y = -1, so its top lies at y = 0. Its length of 80
// reaches from z = -40 to 40, enough for the furthest crate at z = 16.
Arena MakeArena(uint32_t seed) {
    Arena a;
    a.scene = std::make_unique<Scene>(seed);
    auto* world = a.scene->AddSystem(std::make_unique<PhysicsWorld>());
    world->SetLayers(LayerMatrix::FromContent("physics/layers"));
    nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}},
                            {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
    a.scene->Instantiate(Template("probe/floor", floor));
    return a;
}

/// What each measurement must reach; printed with it.
nlohmann::json Targets(const std::string& name) {
    static const nlohmann::json t = {
        {"punch", {{"hits", ">= 5 of 10"}, {"damage", "15 a blow, 27 on the head"}, {"finite", "true"}}},
        {"shoot", {{"weapons", "every weapon fires its whole ammunition; hits >= half its shots"}, {"finite", "true"}}},
        {"crates", {{"blown", "3, in one chain"}, {"finite", "true"}}},
    };
    // An unknown name gives an empty object instead of an error.
    return t.value(name, nlohmann::json::object());
}

nlohmann::json Result(const char* name, uint32_t seed) {
    return {{"probe", name}, {"seed", seed}, {"targets", Targets(name)}};
}

/// Counts the hits a dummy accepted from one attacker.
struct HitCounter {
    int hits = 0;
    // The subscription holds this counter's address, so the counter must not be moved or go out of
    // scope while hits can still arrive. Damage from anyone but `attacker` is ignored.
    void Watch(Fighter& dummy, CharacterInformation* attacker) {
        dummy.info->characterHealth->OnStickmanTakeDamage.Subscribe(this, [this, attacker](CharacterInformation* a, float) {
            if (a == attacker) ++hits;
        });
    }
};

// Ten rounds of one attack request and 36 frames (0.6 s) of waiting, which is when the blow can
// land. The two fighters start one unit apart.
nlohmann::json ProbePunch(uint32_t seed) {
    constexpr int kPunches = 10;
    constexpr float kBetween = 0.6f;
    Arena arena = MakeArena(seed);
    Fighter attacker = arena.Spawn(0, kAttackerLayer, kAttackerHealth);
    Fighter dummy = arena.Spawn(1, kDummyLayer, kDummyHealth);
    arena.Run(kSettle);
    HitCounter counter;
    counter.Watch(dummy, attacker.info);
    // Read after settling, so the damage is the health lost during the punches alone.
    const float before = dummy.Health();
    int thrown = 0;
    // Which limb swung each time (R, L or K for the kick) and which blows landed.
    std::string limbs, landed;
    CharacterFighting* f = attacker.fighting;
    for (int i = 0; i < kPunches; ++i) {
        attacker.aim->TargetAim(dummy.Body());
        int hitsBefore = counter.hits;
        if (f->Attack()) ++thrown;
        // Read straight after the request, before a frame can change the flags. The first flag set
        // in the order right hand, left hand, knee gives the letter, and '-' means none was set.
        limbs += f->rightHandPunch->isSetPunch ? 'R' : f->leftHandPunch->isSetPunch ? 'L' : f->leftKneePunch->isSetPunch ? 'K' : '-';
        for (int k = 0, n = static_cast<int>(kBetween / kFrame); k < n; ++k) {
            // Aimed again every frame, because blows push the dummy about.
            attacker.aim->TargetAim(dummy.Body());
            arena.Frame();
        }
        // One mark per round, however many hits it brought: a round with three accepted hits adds
        // one 'x', so "hits" rises by 1 and "blows" by 3.
        landed += counter.hits > hitsBefore ? 'x' : '.';
    }
    auto out = Result("punch", seed);
    out["punches"] = thrown;
    out["limbs"] = limbs;
    out["landed"] = landed;
    out["hits"] = static_cast<int>(std::count(landed.begin(), landed.end(), 'x'));
    out["blows"] = counter.hits;
    out["damage"] = before - dummy.Health();
    out["distance"] = std::fabs(dummy.Body().z - attacker.Body().z);
    out["finite"] = arena.finite;
    return out;
}

// Fires one weapon until it is used up, in an arena of its own, so no weapon inherits a body or
// position from the one before. The seed shifts by the catalogue index: seed 5 and index 3 use 8.
nlohmann::json ShootOne(uint32_t seed, int id, const Template& tmpl) {
    constexpr float kDistance = 6;
    constexpr float kTimeout = 30;
    constexpr float kLinger = 1.5f;
    Arena arena = MakeArena(seed + static_cast<uint32_t>(id));
    Fighter shooter = arena.Spawn(0, kAttackerLayer, kAttackerHealth);
    Fighter dummy = arena.Spawn(kDistance, kDummyLayer, kDummyHealth);
    arena.Run(kSettle);
    // Held in its standing pose, so every projectile is aimed at a target exactly this far away
    // (a free dummy is pushed further off by every hit). The two "moved" fields show how far each
    // body went: the shooter only by its recoil.
    dummy.info->Freeze(true);
    // Taken once the bodies have settled, so the drop after spawning does not count as movement.
    const Vec3 shooterStart = shooter.Body(), dummyStart = dummy.Body();

    GameObject* g = arena.scene->Instantiate(tmpl, shooter.Body(), Quat::Euler(0, 90, 0));
    Weapon* weapon = g->GetComponent<Weapon>();
    weapon->SetLevel(0);
    // Read at level 0, before the first shot, to be compared with the projectiles actually fired.
    const int ammo = weapon->MaxAmmo();
    shooter.fighting->PickupWeapon(weapon, true);

    int shots = 0;
    // Holds projectile numbers rather than a count, so one projectile that strikes several body
    // parts is a single hit and "hits" cannot exceed "shots".
    std::set<int> reached;
    CharacterHealth* target = dummy.info->characterHealth;
    // Subscribed before the first attack so that no projectile is missed. Each one takes its
    // number from `shots` and keeps its own copy, because the counter goes on rising while it
    // flies. A weapon that creates several projectiles at once adds that many shots.
    weapon->OnProjectileCreated.Subscribe(&reached, [&shots, &reached, target](Bullet* b) {
        int index = shots++;
        b->OnPartHit.Subscribe(&reached, [&reached, index, target](CharacterPart* p) {
            if (p->health == target) reached.insert(index);
        });
    });
    const float before = dummy.Health();
    // The weapon may be destroyed while it is being used up. The reference can be tested for that,
    // which a plain pointer cannot, and it has to be tested before `owner` is read.
    const Ref<Weapon> held(weapon);
    float t = 0;
    // Ends when the weapon is gone or has no owner, or after 30 s for one that never gets there.
    while (held && held->owner && t < kTimeout) {
        shooter.aim->TargetAim(dummy.Body());
        // Asked for on every frame with the result ignored, since shots are counted by the
        // projectiles created.
        shooter.fighting->Attack();
        arena.Frame();
        t += kFrame;
    }
    // Gives projectiles still in flight time to arrive. `t` is not advanced, so "seconds" covers
    // the firing only.
    arena.Run(kLinger);
    return {{"id", id},
            {"name", tmpl.Json()["components"][0].value("itemName", "")},
            {"ammo", ammo},
            {"shots", shots},
            {"hits", static_cast<int>(reached.size())},
            {"damage", before - dummy.Health()},
            {"seconds", t},
            {"distance", std::fabs(dummy.Body().z - shooter.Body().z)},
            {"shooter_moved", Vec3::Distance(shooter.Body(), shooterStart)},
            {"dummy_moved", Vec3::Distance(dummy.Body(), dummyStart)},
            {"finite", arena.finite}};
}

nlohmann::json ProbeShoot(uint32_t seed) {
    const auto& list = Content::Json("catalogue/weapons").at("weapons");
    nlohmann::json weapons = nlohmann::json::array();
    bool finite = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const Template& t = Content::GetTemplate(list[i].get<std::string>());
        nlohmann::json w = ShootOne(seed, static_cast<int>(i), t);
        // Folded into one flag for the whole probe, and read before the key is erased from the
        // weapon's own entry.
        finite = finite && w["finite"].get<bool>();
        w.erase("finite");
        weapons.push_back(std::move(w));
    }
    auto out = Result("shoot", seed);
    out["weapons"] = weapons;
    out["finite"] = finite;
    return out;
}

// Sets crates at z = 8, 12 and 16 and aims only at the nearest, so that the others have to be set
// off by the chain.
nlohmann::json ProbeCrates(uint32_t seed) {
    constexpr float kFirst = 8, kApart = 4;
    constexpr int kCrates = 3;
    constexpr float kTimeout = 5;
    Arena arena = MakeArena(seed);
    Fighter shooter = arena.Spawn(0, kAttackerLayer, kAttackerHealth);
    // References that can be tested, because a crate may be removed from the scene once it has
    // blown.
    std::vector<Ref<BombCrate>> crates;
    const Template& crate = Content::GetTemplate("props/bomb_crate");
    for (int i = 0; i < kCrates; ++i) {
        GameObject* g = arena.scene->Instantiate(crate, {0, 0.5f, kFirst + kApart * static_cast<float>(i)});
        crates.emplace_back(g->GetComponent<BombCrate>());
    }
    arena.Run(kSettle);
    const auto& list = Content::Json("catalogue/weapons").at("weapons");
    // The weapon is whichever stands first in the catalogue, so reordering that list changes this
    // measurement.
    GameObject* g = arena.scene->Instantiate(Content::GetTemplate(list[0].get<std::string>()), shooter.Body(),
                                             Quat::Euler(0, 90, 0));
    auto* pistol = g->GetComponent<Weapon>();
    pistol->SetLevel(0);
    shooter.fighting->PickupWeapon(pistol, true);
    arena.Run(0.2f);

    // Frame number at which each crate was first found gone; -1 while it still stands.
    std::vector<long> blownAt(kCrates, -1);
    // Counts the crates that are gone and also stamps the newly gone ones with the current frame,
    // so when it is called matters. A crate counts as gone if its object no longer exists or
    // reports itself blown.
    auto blown = [&] {
        int n = 0;
        for (int i = 0; i < kCrates; ++i) {
            bool gone = !crates[i] || crates[i]->Blown();
            if (gone && blownAt[i] < 0) blownAt[i] = arena.scene->time.frameCount;
            n += gone ? 1 : 0;
        }
        return n;
    };
    int shots = 0;
    float t = 0;
    // Checking in the condition stamps the first explosion right after its frame and stops the
    // shooting there, or after 5 s without one.
    while (blown() == 0 && t < kTimeout) {
        BombCrate* first = crates[0].Get();
        if (first) shooter.aim->TargetAim(first->transform().Position());
        if (shooter.fighting->Attack()) ++shots;
        arena.Frame();
        t += kFrame;
    }
    // Half a second for the chain to run on with nobody shooting.
    arena.Run(0.5f);
    int n = blown();
    long firstFrame = blownAt[0], lastFrame = blownAt[0];
    for (long f : blownAt) {
        // Crates still standing hold -1 and must not enter the range of frames.
        if (f < 0) continue;
        firstFrame = std::min(firstFrame, f);
        lastFrame = std::max(lastFrame, f);
    }
    auto out = Result("crates", seed);
    out["blown"] = n;
    out["shots"] = shots;
    // -1 means that no crate blew, which keeps it apart from 0, where all of them were first found
    // gone at the same check.
    out["chain_frames"] = n > 0 ? lastFrame - firstFrame : -1;
    out["finite"] = arena.finite;
    return out;
}

const ProbeRegistration kPunch("punch", ProbePunch);
const ProbeRegistration kShoot("shoot", ProbeShoot);
const ProbeRegistration kCrates("crates", ProbeCrates);

}  // namespace
}  // namespace lb
