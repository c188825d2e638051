// Weapon drops and falling exploding boxes.
#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/explosion.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

namespace {
constexpr float kDropSpin = 1000000.0f;
constexpr float kBoxHeight = 6.0f;
constexpr int kBoxMinZ = -10;
// Exclusive bound: the integer draw gives whole z values from -10 to 9.
constexpr int kBoxMaxZExclusive = 10;
/// Boxes alive at once in a wave; a new one sets the oldest off first, so a long wave
/// neither buries the arena nor slows the physics down.
constexpr size_t kMaxBoxes = 12;

// Sets off (or, without a crate on it, removes) the oldest boxes until there is room for one more.
void MakeRoomForBox(Scene& scene, std::vector<Ref<GameObject>>& boxes) {
    // Entries whose box is gone or going are dropped first, so only live boxes count toward the
    // cap.
    std::erase_if(boxes, [](const Ref<GameObject>& b) { return !b || b->IsDestroying(); });
    while (boxes.size() >= kMaxBoxes) {
        GameObject* oldest = boxes.front().Get();
        // Taken off the list before it is set off, so each pass shrinks the list and the loop must
        // end. With 12 live boxes one pass leaves 11, and the caller's new box makes 12 again.
        boxes.erase(boxes.begin());
        if (!oldest) continue;
        if (auto* crate = oldest->GetComponent<BombCrate>(); crate && !crate->Blown()) crate->Blow(nullptr);
        else scene.Destroy(oldest);
        // A chain may have taken others with it.
        std::erase_if(boxes, [](const Ref<GameObject>& b) { return !b || b->IsDestroying(); });
    }
}
}  // namespace

int Game::WeaponId(const Template& t) {
    // Reads the id from the template's data, so no weapon has to be instantiated to find it.
    const nlohmann::json* w = t.RootComponent("Weapon");
    return w ? w->value("id", -1) : -1;
}

Weapon* Game::SpawnWeapon(int weaponID, CharacterInformation* holder, const Vec3& position, bool forcePick,
                          int level) {
    const Template* tmpl = nullptr;
    // Matches on the weapon's id, not its place in the pool; if two templates share an id, the
    // first one wins.
    for (const Template* t : weaponPool)
        if (WeaponId(*t) == weaponID) {
            tmpl = t;
            break;
        }
    if (!tmpl) return nullptr;
    GameObject* g = scene().Instantiate(*tmpl, position, Quat::Euler(0, 90, 0));
    Weapon* w = g->GetComponent<Weapon>();
    if (!w) {
        scene().Destroy(g);
        return nullptr;
    }
    // The level is set before the pickup, so the holder receives a weapon that already has it.
    w->SetLevel(level);
    if (!holder) {
        // Only a weapon without a holder is spun; Acceleration mode makes the spin independent of
        // its mass.
        if (w->body) w->body->AddTorque({kDropSpin, 0, 0}, ForceMode::Acceleration);
    } else if (auto* f = holder->gameObject()->GetComponent<CharacterFighting>()) {
        f->PickupWeapon(w, forcePick);
    }
    // coroNextWave destroys what is listed here, so both held and dropped weapons must be entered.
    weaponCreated.emplace_back(w);
    return w;
}

Routine Game::coroSpawnWeapon(float delayTime) {
    for (;;) {
        // Both conditions must hold. A delayTime of 18 at 1/60 s a step means about 1080 physics
        // steps between drops.
        if (sinceSpawnWeapon <= 0 && allowSpawn) {
            sinceSpawnWeapon = delayTime;
            for (auto& w : previousSpawn) {
                Weapon* wp = w.Get();
                // A weapon somebody holds is spared. It also leaves previousSpawn below, so later
                // rounds don't remove it even if it is dropped again.
                if (!wp || wp->owner) continue;
                std::erase_if(weaponCreated, [wp](const Ref<Weapon>& r) { return r.Get() == wp; });
                scene().Destroy(wp->gameObject());
            }
            previousSpawn.clear();
            nlohmann::json ids = nlohmann::json::array();
            for (GameObject* point : weaponSpawns) {
                int id = scene().random.Range(0, static_cast<int>(weaponPool.size()));
                // A null result leaves this spawn point empty for the round and its id out of the
                // report.
                if (Weapon* w = SpawnWeapon(id, nullptr, point->transform().Position(), false, 0)) {
                    previousSpawn.emplace_back(w);
                    ids.push_back(id);
                }
            }
            MatchReport::Send(scene(), "drop", {{"ids", ids}});
        }
        // Counts on even while allowSpawn is false, so the timer can fall below zero and the drop
        // then comes on the first step after spawning is allowed.
        sinceSpawnWeapon -= scene().time.fixedDeltaTime;
        co_await NextPhysicsStep();
    }
}

void Game::MaybeDropBoxes(float chance) {
    if (scene().random.Range(0.0f, 100.0f) < chance) {
        sinceSpawnBox = 5;
        // A routine still running is stopped first; two of them would share sinceSpawnBox and
        // count it down twice as fast.
        SpawnExplodingBoxCoro.Stop();
        SpawnExplodingBoxCoro = StartRoutine(coroSpawnExplodingBox(kBoxInterval));
    }
}

void Game::ClearBoxes() {
    SpawnExplodingBoxCoro.Stop();
    for (auto& b : createdBox)
        if (GameObject* g = b.Get()) scene().Destroy(g);
    createdBox.clear();
}

Routine Game::coroSpawnExplodingBox(float delayTime) {
    for (;;) {
        // MaybeDropBoxes sets the timer to 5, so with an interval of 1.5 boxes fall about 5, 6.5
        // and 8 seconds after the start, until the routine is stopped.
        if (sinceSpawnBox <= 0) {
            sinceSpawnBox = delayTime;
            if (explodingBox) {
                // Room is made before the new box exists, so the cap includes it.
                MakeRoomForBox(scene(), createdBox);
                float z = static_cast<float>(scene().random.Range(kBoxMinZ, kBoxMaxZExclusive));
                GameObject* box = scene().Instantiate(*explodingBox, {0, kBoxHeight, z}, Quat::Identity());
                createdBox.emplace_back(box);
                MatchReport::Send(scene(), "box", {{"z", z}});
            }
        }
        sinceSpawnBox -= scene().time.fixedDeltaTime;
        co_await NextPhysicsStep();
    }
}

}  // namespace lb
