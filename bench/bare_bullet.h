// The yardstick the physics benchmarks compare with: the stickmen's bodies and joints,
// read from the whole template tree (joints resolved by path, as the game does), in a bare
// Bullet world with the arena's scenery and no behaviours. Left alone such ragdolls fall in
// a heap, which costs Bullet far more contacts than stickmen on their feet; so the bare
// world replays a recording of the game's own run instead: before each step every part is
// put where the game had it, with its velocities, and Bullet then solves the same situation.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "interleaved_main.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/math.h"
#include "platform/physics/capsule_box.h"
#include "platform/physics/physics.h"
#include "platform/physics/planar_hinge.h"

namespace lb::bare {

inline btVector3 V(const nlohmann::json& a, btVector3 def = {0, 0, 0}) {
    if (!a.is_array() || a.size() < 3) return def;
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

inline btQuaternion Euler(const nlohmann::json& a) {
    if (!a.is_array()) return btQuaternion::getIdentity();
    Quat q = Quat::Euler(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    return {q.x, q.y, q.z, q.w};
}

inline const nlohmann::json* Comp(const nlohmann::json& node, const char* type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

/// Whether the part is held in the plane by the solver (no re-pin), as the game sets it up.
inline bool Planar(const nlohmann::json& node) {
    const nlohmann::json* stay = Comp(node, "CharacterStayInDimension");
    return stay && stay->value("pin", nlohmann::json()) == "plane";
}

inline float Rad(float deg) { return deg * kPi / 180.0f; }

constexpr float kStep = 1.0f / 60.0f;

/// Where every stickman part was, frame by frame, in a stretch of the game's own play, and
/// the solid scenery it happened on.
struct Recording {
    struct Box {
        btTransform pose;
        btVector3 half;
        float friction;
    };
    struct State {
        btTransform pose;
        btVector3 v, w;
        /// Simulated by the game this frame: not frozen (kinematic) and not gone.
        bool simulated = true;
    };
    std::vector<Box> scenery;
    int stickmen = 0;
    std::vector<std::vector<State>> frames;  ///< per frame: every part of every stickman, template order
};

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

/// Paths from the root of every object with a Rigidbody in the template, in tree order.
inline void PartPaths(const nlohmann::json& node, const std::string& path, std::vector<std::string>& out) {
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
        std::string p = path.empty() ? child.value("name", std::string()) : path + "/" + child.value("name", std::string());
        if (Comp(child, "Rigidbody")) out.push_back(p);
        PartPaths(child, p, out);
    }
}

/// Steps `scene` for `frames` frames and records the parts of the stickmen `roots()` names.
inline Recording Record(Scene& scene, const std::function<std::vector<GameObject*>()>& roots, int frames) {
    Recording rec;
    for (BoxCollider* b : scene.FindObjectsOfType<BoxCollider>()) {
        if (b->isTrigger || !b->enabled() || b->AttachedRigidbody()) continue;
        const Transform& t = b->transform();
        btTransform pose(Bt(t.Rotation()), Bt(t.Position()));
        pose = pose * btTransform(btQuaternion::getIdentity(), Bt(Vec3::Scale(b->center, t.LossyScale())));
        btVector3 half = Bt(Vec3::Scale(b->size, t.LossyScale())).absolute() * 0.5f;
        rec.scenery.push_back({pose, half, b->friction});
    }
    std::vector<std::string> paths;
    PartPaths(Content::Json("stickman"), "", paths);
    std::vector<Recording::State> last;
    for (int f = 0; f < frames; ++f) {
        scene.Frame(kStep);
        std::vector<GameObject*> men = roots();
        if (rec.stickmen == 0) rec.stickmen = static_cast<int>(men.size());
        std::vector<Recording::State> now;
        for (int i = 0; i < rec.stickmen; ++i)
            for (size_t k = 0; k < paths.size(); ++k) {
                GameObject* g = i < static_cast<int>(men.size()) && men[i] ? men[i]->Find(paths[k]) : nullptr;
                Rigidbody* rb = g ? g->GetComponent<Rigidbody>() : nullptr;
                if (!rb) {  // gone for a moment (a slot being refilled): keep where it was, unsimulated
                    Recording::State kept = last.empty() ? Recording::State{} : last[now.size()];
                    kept.simulated = false;
                    now.push_back(kept);
                    continue;
                }
                now.push_back({btTransform(Bt(rb->Rotation()), Bt(rb->Position())), Bt(rb->Velocity()),
                               Bt(rb->AngularVelocity()), !rb->IsKinematic()});
            }
        rec.frames.push_back(now);
        last = std::move(now);
    }
    return rec;
}

/// A plain Bullet world, set up with the default parts and the game's capsule-box contact
/// (as it has the game's planar hinge), so that the ratio measures only what the game adds.
struct BulletCore {
    BulletCore() { capsuleBox.RegisterWith(dispatcher); }
    CapsuleBoxContacts capsuleBox;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct BareWorld : BulletCore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    /// The recording's scenery and stickmen, ready to replay it.
    explicit BareWorld(const Recording& rec) : recording(rec) {
        world.setGravity({0, -9.81f, 0});
        world.getSolverInfo().m_numIterations = PhysicsWorld::ContentSolverSettings().iterations;
        world.getSolverInfo().m_splitImpulse = 1;
        for (const Recording::Box& box : rec.scenery) {
            auto shape = std::make_unique<btBoxShape>(box.half);
            auto* g = new btRigidBody(0, nullptr, shape.get());
            g->setWorldTransform(box.pose);
            g->setFriction(box.friction);
            bodies.emplace_back(g);
            world.addRigidBody(g, 1, -1);
            shapes.push_back(std::move(shape));
        }
        const nlohmann::json& t = Content::Json("stickman");
        // Built in the template's rest pose, so the joints' frames are the game's.
        for (int i = 0; i < rec.stickmen; ++i) AddStickman(t, {0, 50.0f + 5 * i, 0}, i);
    }

    /// Puts every part where the game had it in frame `f` (of the recording, wrapping), then steps.
    /// A part the game was not simulating (a frozen stickman waiting to slide in, a slot being
    /// refilled) is left out of the solve here too, as Bullet leaves out the game's kinematic parts.
    void Step(size_t f) {
        const std::vector<Recording::State>& states = recording.frames[f % recording.frames.size()];
        for (size_t i = 0; i < states.size() && i < parts.size(); ++i) {
            btRigidBody* rb = parts[i];
            rb->forceActivationState(states[i].simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
            rb->setWorldTransform(states[i].pose);
            rb->setInterpolationWorldTransform(states[i].pose);
            rb->setLinearVelocity(states[i].v);
            rb->setAngularVelocity(states[i].w);
        }
        world.stepSimulation(kStep, 0);
    }

    const Recording& recording;
    std::vector<btRigidBody*> parts;  ///< every stickman part, in recording order

    btCollisionShape* Shape(const nlohmann::json& part) {
        std::unique_ptr<btCollisionShape> s;
        btVector3 centre{0, 0, 0};
        float friction = 0.6f;
        if (auto* b = Comp(part, "BoxCollider")) {
            s = std::make_unique<btBoxShape>(V((*b)["size"], {1, 1, 1}) * 0.5f);
            centre = V(b->value("center", nlohmann::json()));
            friction = b->value("friction", friction);
        } else if (auto* sp = Comp(part, "SphereCollider")) {
            s = std::make_unique<btSphereShape>(sp->value("radius", 0.5f));
            friction = sp->value("friction", friction);
        } else if (auto* c = Comp(part, "CapsuleCollider")) {
            float r = c->value("radius", 0.5f), h = c->value("height", 2.0f);
            int dir = c->value("direction", 1);
            float cyl = std::max(0.0f, h - 2 * r);
            if (dir == 0) s = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (dir == 2) s = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else s = std::make_unique<btCapsuleShape>(r, cyl);
            friction = c->value("friction", friction);
        } else {
            s = std::make_unique<btSphereShape>(0.05f);
        }
        lastFriction = friction;
        if (centre.length2() > 0) {
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), centre), s.get());
            shapes.push_back(std::move(s));
            s = std::move(compound);
        }
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    /// A rigid part of the template: its path from the root ("LowerBody/LowerLegL") and pose.
    struct Part {
        const nlohmann::json* node;
        std::string path;
        btTransform pose;
    };

    /// Every object with a Rigidbody anywhere under `node`, with poses composed down the tree.
    static void CollectParts(const nlohmann::json& node, const std::string& path, const btTransform& parent,
                             std::vector<Part>& out) {
        if (!node.contains("children")) return;
        for (const auto& child : node["children"]) {
            std::string name = child.value("name", std::string());
            std::string p = path.empty() ? name : path + "/" + name;
            btTransform local(Euler(child.value("rotation", nlohmann::json())),
                              V(child.value("position", nlohmann::json())));
            btTransform pose = parent * local;
            if (Comp(child, "Rigidbody")) out.push_back({&child, p, pose});
            CollectParts(child, p, pose, out);
        }
    }

    void AddStickman(const nlohmann::json& t, const btVector3& at, int index) {
        std::vector<Part> parts;
        CollectParts(t, "", btTransform(btQuaternion::getIdentity(), at), parts);
        std::map<std::string, btRigidBody*> byPath;
        std::map<std::string, const nlohmann::json*> nodeByPath;
        for (const Part& part : parts) {
            const nlohmann::json& child = *part.node;
            const nlohmann::json* rbj = Comp(child, "Rigidbody");
            btCollisionShape* shape = Shape(child);
            float mass = rbj->value("mass", 1.0f);
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            motions.push_back(std::make_unique<btDefaultMotionState>(part.pose));
            btRigidBody::btRigidBodyConstructionInfo ci(mass, motions.back().get(), shape, inertia);
            ci.m_friction = lastFriction;
            auto rb = std::make_unique<btRigidBody>(ci);
            // The game's drag (v /= 1 + c dt per step) as Bullet's damping fraction.
            auto damping = [](float c) { return c <= 0 ? 0.0f : 1.0f - std::pow(1.0f + c * kStep, -1.0f / kStep); };
            rb->setDamping(damping(rbj->value("drag", 0.0f)), damping(rbj->value("angularDrag", 0.05f)));
            rb->setActivationState(DISABLE_DEACTIVATION);
            if (Planar(child)) {
                rb->setLinearFactor({0, 1, 1});
                rb->setAngularFactor({1, 0, 0});
            } else {
                rb->setFlags(BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            }
            // Each stickman's parts pass through each other, as in the game.
            int group = 2 << index;
            world.addRigidBody(rb.get(), group, -1 & ~group);
            byPath[part.path] = rb.get();
            nodeByPath[part.path] = part.node;
            this->parts.push_back(rb.get());
            bodies.push_back(std::move(rb));
        }
        for (const Part& part : parts) {
            const nlohmann::json* j = Comp(*part.node, "ConfigurableJoint");
            if (!j) continue;
            btRigidBody* own = byPath[part.path];
            // Paths are relative to the template root, as the game resolves them.
            auto found = byPath.find(j->value("connectedBody", ""));
            if (!own || found == byPath.end()) continue;
            btRigidBody* conn = found->second;
            ++jointCount;
            // The connected body is Bullet's body A, as in the game's layer.
            btTransform frameOwn(btQuaternion::getIdentity(), V(j->value("anchor", nlohmann::json())));
            btTransform frameConn = conn->getWorldTransform().inverse() * own->getWorldTransform() * frameOwn;
            auto motion = [&](const char* key) { return j->value(key, std::string("Free")); };
            const std::string xMotion = motion("angularXMotion");
            const float lowX = j->value("lowAngularXLimit", -45.0f), highX = j->value("highAngularXLimit", 45.0f);
            std::unique_ptr<btTypedConstraint> c;
            if (Planar(*part.node) && Planar(*nodeByPath[found->first])) {
                // Both held in the plane: the game's planar hinge, limits in Bullet's sense.
                auto h = std::make_unique<PlanarHinge>(*conn, *own, frameConn, frameOwn);
                h->setErp(0.6f);
                if (xMotion == "Locked") h->setLimit(0, 0);
                else if (xMotion == "Limited") h->setLimit(Rad(-highX), Rad(-lowX));
                c = std::move(h);
            } else {
                auto d6 = std::make_unique<btGeneric6DofSpring2Constraint>(*conn, *own, frameConn, frameOwn, RO_XYZ);
                for (int i = 0; i < 6; ++i) d6->setParam(BT_CONSTRAINT_STOP_ERP, 0.6f, i);
                d6->setLinearLowerLimit({0, 0, 0});
                d6->setLinearUpperLimit({0, 0, 0});
                auto limit = [&](int axis, const std::string& m, float lo, float hi) {
                    if (m == "Locked") d6->setLimit(axis + 3, 0, 0);
                    else if (m == "Limited") d6->setLimit(axis + 3, Rad(-hi), Rad(-lo));
                    else d6->setLimit(axis + 3, 1, -1);
                };
                limit(0, xMotion, lowX, highX);
                float ylim = j->value("angularYLimit", 45.0f), zlim = j->value("angularZLimit", 45.0f);
                limit(1, motion("angularYMotion"), -ylim, ylim);
                limit(2, motion("angularZMotion"), -zlim, zlim);
                c = std::move(d6);
            }
            c->setOverrideNumSolverIterations(jointIterations);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
        bodyCount += static_cast<int>(parts.size());
    }

    const int jointIterations = PhysicsWorld::ContentSolverSettings().jointIterations;
    int bodyCount = 0;   ///< rigid parts over all stickmen
    int jointCount = 0;  ///< joints over all stickmen
    float lastFriction = 0.6f;

    ~BareWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};


/// A bare replay to compare some of the game's benchmarks with.
struct Yardstick {
    std::string name;                   ///< of the bare benchmark
    std::function<Recording()> record;  ///< plays the game and records its stickmen
    std::vector<std::string> compared;  ///< prefixes of the game benchmarks it is the floor of
};

/// The bare benchmark of a yardstick: one replayed stepSimulation per iteration.
inline void RegisterBare(const Yardstick& y) {
    auto rec = std::make_shared<std::unique_ptr<Recording>>();
    auto record = y.record;
    benchmark::RegisterBenchmark(y.name.c_str(), [rec, record](benchmark::State& state) {
        if (!*rec) *rec = std::make_unique<Recording>(record());
        BareWorld w(**rec);
        size_t f = 0;
        for (auto _ : state) w.Step(f++);
        state.counters["bodies"] = w.bodyCount;
        state.counters["joints"] = w.jointCount;
        state.counters["scenery"] = static_cast<double>((*rec)->scenery.size());
        state.SetLabel("the game's stickmen replayed in bare Bullet, one stepSimulation");
    })->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}

/// Prints the usual table, then for each compared benchmark its median processor time per
/// iteration, its yardstick's median and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Yardstick> sticks) : sticks_(std::move(sticks)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                // Processor time: both sides run on one thread, and on a shared machine the
                // wall clock mostly measures the other processes.
                times_[r.run_name.str()].push_back(r.GetAdjustedCPUTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Yardstick& y : sticks_) {
            // Run names carry the benchmark's arguments ("/min_time:2.000").
            auto bare = std::find_if(times_.begin(), times_.end(), [&](auto& e) { return e.first.rfind(y.name, 0) == 0; });
            if (bare == times_.end()) continue;
            const double b = bench::Median(bare->second);
            if (b <= 0) continue;
            for (auto& [name, t] : times_)
                for (const std::string& p : y.compared)
                    if (name.rfind(p, 0) == 0) {
                        const double m = bench::Median(t);
                        std::printf("%s: median %.1f us per frame; %s median %.1f us (%zu/%zu runs); ratio %.3f\n",
                                    name.c_str(), m, y.name.c_str(), b, t.size(), bare->second.size(), m / b);
                    }
        }
    }

private:
    std::vector<Yardstick> sticks_;
    std::map<std::string, std::vector<double>> times_;
};

/// main() of a benchmark that reports ratios to bare Bullet. Unless told otherwise it runs
/// five repetitions of each benchmark, interleaved, so both sides see the same machine.
inline int RunWithRatios(int argc, char** argv, std::vector<Yardstick> sticks) {
    for (const Yardstick& y : sticks) RegisterBare(y);
    RatioReporter reporter(std::move(sticks));
    return bench::RunInterleaved(argc, argv, reporter);
}

}  // namespace lb::bare
