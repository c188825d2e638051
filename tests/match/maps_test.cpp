// Every arena in the rotation is playable: four clear spawn points standing on
// ground, kill borders all round, weapon drops that land inside, every platform
// reachable, and a slide-in that fits the wave's 0.8 s wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "combat/hazards.h"
#include "match/map.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/ui/tween.h"

using namespace lb;

namespace {
// A box collider reduced to the z-y plane: z0 to z1 is its extent along the map, bottom to top its
// height. x is dropped, so blocks that differ only in x count as overlapping.
struct Block {
    std::string name;
    float z0, z1, bottom, top;
    bool wall;
};

// Looks only at the scene's direct children and gives back the first Game component. It throws
// when there is none, so a caller never works on an empty object.
const nlohmann::json& GameComponent() {
    for (const auto& child : Content::Json("scenes/game")["children"]) {
        if (!child.contains("components")) continue;
        for (const auto& c : child["components"])
            if (c.value("type", "") == "Game") return c;
    }
    throw std::runtime_error("no Game in the game scene");
}

// The positions are taken as written under WeaponSpawns, without adding that parent's own
// position, so they are world positions only while the parent sits unscaled at the origin.
std::vector<Vec3> DropPoints() {
    std::vector<Vec3> out;
    for (const auto& child : Content::Json("scenes/game")["children"])
        if (child.value("name", "") == "WeaponSpawns")
            for (const auto& p : child["children"]) {
                auto v = p["position"];
                out.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
            }
    return out;
}

// Turns the fixed ground under root into blocks. Their order matters to the caller, which refers
// to blocks by index in its start set, seen list and queue.
std::vector<Block> GroundBlocks(GameObject* root) {
    std::vector<Block> out;
    for (BoxCollider* b : root->GetComponentsInChildren<BoxCollider>()) {
        GameObject* g = b->gameObject();
        // Loose props move and hazards are not for standing on: neither needs to be reached.
        if (!g->CompareTag("Ground") || b->AttachedRigidbody() || g->GetComponent<TouchMeAndTakeDamage>()) continue;
        Vec3 c = g->transform().Position() + b->center;
        Vec3 s = Vec3::Scale(b->size, g->transform().LossyScale());
        Block k{g->name, c.z - s.z / 2, c.z + s.z / 2, c.y - s.y / 2, c.y + s.y / 2, false};
        // A wall is taller than 2.5 and more than twice as tall as it is wide. A block 1 wide and
        // 4 high is one; a block 3 wide and 4 high is not, since 4 is less than 6.
        k.wall = s.y > 2.5f && s.y > 2 * s.z;
        out.push_back(k);
    }
    return out;
}

// Horizontal distance between two blocks along z. For 0..4 and 6..9 it is max(0, 6) - min(4, 9) =
// 2; overlapping blocks give a negative number, which is clamped to 0.
float Gap(const Block& a, const Block& b) { return std::max(0.0f, std::max(a.z0, b.z0) - std::min(a.z1, b.z1)); }
}  // namespace

TEST(Arenas, EveryMapOfTheRotationIsPlayable) {
    const auto& game = GameComponent();
    std::vector<std::string> paths = game["mapPrefabs"].get<std::vector<std::string>>();
    ASSERT_GE(paths.size(), 10u);
    ASSERT_GE(DropPoints().size(), 3u);
    std::set<int> ids, groups;
    std::map<std::string, int> features;  // how many maps offer each kind of ground or hazard
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Scene s;
        s.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject* root = s.Instantiate(Content::GetTemplate(path));
        s.RunFrames(1);
        Map* map = root->GetComponent<Map>();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(ids.insert(map->id).second) << "duplicate map id " << map->id;
        groups.insert(map->backgroundID);
        ASSERT_NE(map->tweener, nullptr);
        EXPECT_LE(map->tweener->duration + map->tweener->delay, 0.8f);

        for (const char* border : {"Left", "Right", "Top", "Bottom"}) {
            bool found = false;
            // The tag alone does not tell the sides apart, so each border must be found by name
            // among the kill objects.
            for (GameObject* g : s.FindAllWithTag("KillOnTouch")) found |= g->name == border;
            EXPECT_TRUE(found) << border;
        }

        PhysicsWorld* world = PhysicsWorld::Of(s);
        ASSERT_EQ(map->spawnPosition.size(), 4u);
        std::vector<Block> blocks = GroundBlocks(root);
        // Indexes of the blocks the players start on. The reachability search below begins from
        // these.
        std::set<size_t> start;
        for (GameObject* sp : map->spawnPosition) {
            Vec3 p = sp->transform().Position();
            // The stickman's body spans about 1.2 below and 1 above its hip.
            for (float dy : {-0.75f, -0.3f, 0.15f, 0.6f})
                for (Collider* c : world->OverlapSphere(p + Vec3{0, dy, 0}, 0.3f))
                    ADD_FAILURE() << sp->name << " is inside " << c->gameObject()->name;
            RaycastHit hit;
            ASSERT_TRUE(world->Raycast(p, Vec3::Down(), hit, 3.0f)) << sp->name << " has no ground below";
            EXPECT_TRUE(hit.gameObject->CompareTag("Ground")) << sp->name << " stands on " << hit.gameObject->name;
            // The ray reports an object, not an index, so the block is matched by its z range and
            // the height of its top. The small tolerances absorb float error, and a point on a
            // seam may match two blocks.
            for (size_t i = 0; i < blocks.size(); ++i)
                if (p.z >= blocks[i].z0 - 0.01f && p.z <= blocks[i].z1 + 0.01f && std::fabs(hit.point.y - blocks[i].top) < 0.05f)
                    start.insert(i);
        }
        // A set, so a map with several crates or turrets still adds just one to each feature's
        // count.
        std::set<std::string> has;
        for (const Block& b : blocks)
            if (b.wall) has.insert("wall");
        // A ray falls every half unit across the map. Where the first thing it meets is a kill
        // border there is no ground in between, which makes a pit; one narrower than the step can
        // slip through.
        for (float z = -12; z <= 12; z += 0.5f) {
            RaycastHit hit;
            if (world->Raycast({0, 12, z}, Vec3::Down(), hit, 40.0f) && hit.gameObject->CompareTag("KillOnTouch"))
                has.insert("pit");
        }
        std::set<float> levels;
        for (const Block& b : blocks) {
            if (b.wall) continue;
            // Tops are rounded to the nearest half unit, so small height differences do not make a
            // new level: 1.2 becomes 1.0 and 1.3 becomes 1.5.
            levels.insert(std::round(b.top * 2) / 2);
            if (b.z1 - b.z0 >= 20) has.insert("open floor");
        }
        if (levels.size() >= 3) has.insert("stacked platforms");
        for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>())
            has.insert(rb->gameObject()->name.find("Bomb") != std::string::npos ? "bomb crate" : "loose prop");
        if (!root->GetComponentsInChildren<LaserTurret>().empty()) has.insert("laser turret");
        if (!root->GetComponentsInChildren<TouchMeAndTakeDamage>().empty()) has.insert("touch hazard");
        for (const std::string& f : has) ++features[f];

        for (Vec3 d : DropPoints()) {
            RaycastHit hit;
            // The order of the test matters: hit is read only once the ray has struck something. A
            // miss counts as falling out, just like a kill border.
            bool lands = world->Raycast(d, Vec3::Down(), hit, 40.0f) && !hit.gameObject->CompareTag("KillOnTouch");
            EXPECT_TRUE(lands) << "a weapon dropped at z=" << d.z << " falls out";
        }

        // Reachability: a jump and an air jump climb about 2.8; a run-up crosses gaps of 3.5.
        std::vector<bool> seen(blocks.size(), false);
        // Breadth-first search over the blocks. Each is marked when it is queued, so it enters the
        // queue once and the loop ends even though blocks reach each other in circles.
        std::queue<size_t> q;
        for (size_t i : start) {
            seen[i] = true;
            q.push(i);
        }
        while (!q.empty()) {
            size_t a = q.front();
            q.pop();
            for (size_t b = 0; b < blocks.size(); ++b) {
                if (seen[b]) continue;
                float rise = blocks[b].top - blocks[a].top;
                float gap = Gap(blocks[a], blocks[b]);
                // Steps are one-way. A rise of 2.5 over a gap of 3 passes, and so does a drop of 1
                // over a gap of 4.5, but the way back up over that 4.5 does not.
                if ((rise <= 2.8f && gap <= 3.5f) || (rise < 0 && gap <= 5.0f)) {
                    seen[b] = true;
                    q.push(b);
                }
            }
        }
        // Walls need not be reached themselves, yet they take part in the search and can serve as
        // stepping stones to other blocks.
        for (size_t i = 0; i < blocks.size(); ++i)
            if (!blocks[i].wall) {
                EXPECT_TRUE(seen[i]) << blocks[i].name << " cannot be reached";
            }
    }
    EXPECT_GE(groups.size(), 4u);
    for (const char* f : {"wall", "pit", "stacked platforms", "open floor", "loose prop", "bomb crate", "laser turret",
                          "touch hazard"})
        EXPECT_GE(features[f], 2) << "too few maps with a " << f;
}
