// The yardstick the physics benchmarks compare with: the stickmen's bodies and joints,
// read from the whole template tree (joints resolved by path, as the game does), in a bare
// Bullet world with the arena's scenery and no behaviours. Left alone such ragdolls fall in
// a heap, which costs Bullet far more contacts than stickmen on their feet; so the bare
// world replays a recording of the game's own run instead: before each step every part is
// put where the game had it, with its velocities, and Bullet then solves the same situation.
// The game's other bodies (weapons, crates, projectiles, the camera's) and the joints that
// hold a weapon in a hand are recorded and replayed too, coming and going as they did.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bare_recording.h"
#include "interleaved_main.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/math.h"
#include "platform/physics/capsule_box.h"
#include "platform/physics/physics.h"
#include "platform/physics/planar_hinge.h"

namespace lb::bare {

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
        for (const Recording::Body& b : rec.bodies) AddOther(b);
        for (const Recording::Joint& j : rec.joints) AddLink(j);
        otherSeen.assign(others.size(), 0);
        linkSeen.assign(links.size(), 0);
        applied.resize(others.size());
    }

    /// Puts every part where the game had it in frame `f` (of the recording, wrapping), then steps.
    /// A part the game was not simulating (a frozen stickman waiting to slide in, a slot being
    /// refilled) is left out of the solve here too, as Bullet leaves out the game's kinematic parts.
    /// The other bodies and their joints come and go as in the game, and are set up the same way.
    /// Out of line, so that a profiler can count the replayed steps alone.
    [[gnu::noinline]] void Step(size_t f) {
        const size_t at = f % recording.frames.size();
        const std::vector<Recording::State>& states = recording.frames[at];
        for (size_t i = 0; i < states.size() && i < parts.size(); ++i) {
            btRigidBody* rb = parts[i];
            rb->forceActivationState(states[i].simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
            rb->setWorldTransform(states[i].pose);
            rb->setInterpolationWorldTransform(states[i].pose);
            rb->setLinearVelocity(states[i].v);
            rb->setAngularVelocity(states[i].w);
        }
        if (at < recording.others.size()) Replace(recording.others[at], recording.links[at]);
        world.stepSimulation(kStep, 0);
    }

    const Recording& recording;
    std::vector<btRigidBody*> parts;  ///< every stickman part, in recording order
    std::vector<std::unique_ptr<btRigidBody>> others;       ///< every other body of the recording, by index
    std::vector<std::unique_ptr<btTypedConstraint>> links;  ///< every joint of theirs, by index

    /// The other bodies and joints of one frame: those gone leave the world, new ones join it
    /// (joints after their bodies, and out before them), and every body takes its recorded state.
    void Replace(const std::vector<Recording::BodyState>& states, const std::vector<int>& frameLinks) {
        ++stamp;
        for (const Recording::BodyState& s : states) otherSeen[static_cast<size_t>(s.body)] = stamp;
        for (int j : frameLinks) linkSeen[static_cast<size_t>(j)] = stamp;
        std::erase_if(linksIn, [&](int j) {
            if (linkSeen[static_cast<size_t>(j)] == stamp) return false;
            world.removeConstraint(links[static_cast<size_t>(j)].get());
            return true;
        });
        std::erase_if(othersIn, [&](int b) {
            if (otherSeen[static_cast<size_t>(b)] == stamp) return false;
            world.removeRigidBody(others[static_cast<size_t>(b)].get());
            applied[static_cast<size_t>(b)].in = false;
            return true;
        });
        for (const Recording::BodyState& s : states) {
            btRigidBody* rb = others[static_cast<size_t>(s.body)].get();
            Applied& a = applied[static_cast<size_t>(s.body)];
            // Re-layered (a weapon picked up or dropped): the broadphase takes a new filter only
            // on joining, as in the game.
            bool join = !a.in;
            if (a.in && (a.group != s.group || a.mask != s.mask)) {
                world.removeRigidBody(rb);
                join = true;
            }
            if (join || a.planar != s.planar || a.gravity != s.gravity) {
                // As the game has it: no gyroscopic work for a body that turns about x alone.
                const int gyro = s.planar ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
                rb->setFlags(gyro | (s.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
                rb->setGravity(s.gravity ? world.getGravity() : btVector3(0, 0, 0));
                rb->setLinearFactor(s.planar ? btVector3(0, 1, 1) : btVector3(1, 1, 1));
                rb->setAngularFactor(s.planar ? btVector3(1, 0, 0) : btVector3(1, 1, 1));
                a.planar = s.planar;
                a.gravity = s.gravity;
            }
            if (join) {
                world.addRigidBody(rb, s.group, s.mask);
                if (!a.in) othersIn.push_back(s.body);
                a.in = true;
                a.group = s.group;
                a.mask = s.mask;
            }
            if (a.mass != s.mass) {
                const btVector3& perMass = recording.bodies[static_cast<size_t>(s.body)].inertia;
                rb->setMassProps(s.mass, perMass * s.mass);
                rb->updateInertiaTensor();
                a.mass = s.mass;
            }
            if (a.linearDamping != s.linearDamping || a.angularDamping != s.angularDamping) {
                rb->setDamping(s.linearDamping, s.angularDamping);
                a.linearDamping = s.linearDamping;
                a.angularDamping = s.angularDamping;
            }
            if (a.continuous != s.continuous) {
                const float r = recording.bodies[static_cast<size_t>(s.body)].ccdRadius;
                rb->setCcdMotionThreshold(s.continuous ? r * 0.5f : 0.0f);
                rb->setCcdSweptSphereRadius(s.continuous ? r * 0.9f : 0.0f);
                a.continuous = s.continuous;
            }
            rb->forceActivationState(s.simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
            rb->setWorldTransform(s.pose);
            rb->setInterpolationWorldTransform(s.pose);
            rb->setLinearVelocity(s.v);
            rb->setAngularVelocity(s.w);
        }
        for (int j : frameLinks) {
            if (std::find(linksIn.begin(), linksIn.end(), j) != linksIn.end()) continue;
            // Joined bodies pass through each other, as the game's joints leave them.
            world.addConstraint(links[static_cast<size_t>(j)].get(), true);
            linksIn.push_back(j);
        }
    }

    void AddOther(const Recording::Body& b) {
        btCollisionShape* shape = nullptr;
        if (b.shapes.empty()) {
            shapes.push_back(std::make_unique<btEmptyShape>());
            shape = shapes.back().get();
        } else if (b.shapes.size() == 1) {
            shapes.push_back(MakeShape(b.shapes[0]));
            shape = shapes.back().get();
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
            for (const Recording::Shape& s : b.shapes) {
                shapes.push_back(MakeShape(s));
                compound->addChildShape(s.local, shapes.back().get());
            }
            compound->recalculateLocalAabb();
            shape = compound.get();
            shapes.push_back(std::move(compound));
        }
        btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape, b.inertia);
        ci.m_friction = b.friction;
        ci.m_restitution = b.restitution;
        others.push_back(std::make_unique<btRigidBody>(ci));
    }

    /// The game's ball joint; the connected body is Bullet's body A.
    void AddLink(const Recording::Joint& j) {
        auto body = [&](const Recording::Joint::End& e) -> btRigidBody& {
            return e.part >= 0 ? *parts[static_cast<size_t>(e.part)] : *others[static_cast<size_t>(e.body)];
        };
        auto c = std::make_unique<btPoint2PointConstraint>(body(j.a), body(j.b), j.a.pivot, j.b.pivot);
        c->setParam(BT_CONSTRAINT_ERP, 0.6f);
        c->setOverrideNumSolverIterations(jointIterations);
        links.push_back(std::move(c));
    }

    /// What an other body was last set up with, so that only changes touch it.
    struct Applied {
        bool in = false, planar = false, gravity = true, continuous = false;
        int group = 0, mask = 0;
        float mass = -1, linearDamping = -1, angularDamping = -1;
    };
    std::vector<Applied> applied;
    std::vector<int> othersIn, linksIn;         ///< in the world now
    std::vector<size_t> otherSeen, linkSeen;  ///< the last replace each was in
    size_t stamp = 0;

    /// A stickman part's shape, read from its template node.
    btCollisionShape* Shape(const nlohmann::json& part) {
        Recording::Shape shape;
        btVector3 centre{0, 0, 0};
        float friction = 0.6f;
        if (auto* b = Comp(part, "BoxCollider")) {
            shape.size = V((*b)["size"], {1, 1, 1}) * 0.5f;
            centre = V(b->value("center", nlohmann::json()));
            friction = b->value("friction", friction);
        } else if (auto* sp = Comp(part, "SphereCollider")) {
            shape.kind = Recording::Shape::Kind::Sphere;
            shape.size = {sp->value("radius", 0.5f), 0, 0};
            friction = sp->value("friction", friction);
        } else if (auto* c = Comp(part, "CapsuleCollider")) {
            float r = c->value("radius", 0.5f), h = c->value("height", 2.0f);
            shape.kind = Recording::Shape::Kind::Capsule;
            shape.size = {r, std::max(0.0f, h - 2 * r), 0};
            shape.direction = c->value("direction", 1);
            friction = c->value("friction", friction);
        } else {
            shape.kind = Recording::Shape::Kind::Sphere;
            shape.size = {0.05f, 0, 0};
        }
        std::unique_ptr<btCollisionShape> s = MakeShape(shape);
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
            // No motion state, as the game's bodies have none: each step puts the parts in place.
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            ci.m_startWorldTransform = part.pose;
            ci.m_friction = lastFriction;
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setDamping(Damping(rbj->value("drag", 0.0f)), Damping(rbj->value("angularDrag", 0.05f)));
            rb->setActivationState(DISABLE_DEACTIVATION);
            if (Planar(child)) {
                rb->setLinearFactor({0, 1, 1});
                rb->setAngularFactor({1, 0, 0});
                // Bullet works out gyroscopic torque by default; the game skips it for a body
                // that turns about x alone.
                rb->setFlags(0);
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

    /// Over the recording, on average per frame: the other bodies and their joints.
    double MeanOthers() const { return Mean(recording.others); }
    double MeanLinks() const { return Mean(recording.links); }

    ~BareWorld() {
        for (int j : linksIn) world.removeConstraint(links[static_cast<size_t>(j)].get());
        for (int b : othersIn) world.removeRigidBody(others[static_cast<size_t>(b)].get());
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

private:
    template <class T>
    static double Mean(const std::vector<std::vector<T>>& frames) {
        double n = 0;
        for (const auto& f : frames) n += static_cast<double>(f.size());
        return frames.empty() ? 0 : n / static_cast<double>(frames.size());
    }
};


/// A bare replay to compare some of the game's benchmarks with.
struct Yardstick {
    std::string name;                   ///< of the bare benchmark
    std::function<Recording()> record;  ///< plays the game and records its stickmen
    std::vector<std::string> compared;  ///< prefixes of the game benchmarks it is the floor of
    int frames = 0;                     ///< the recording's length: a run replays it whole, three times
};

/// The bare benchmark of a yardstick: one replayed stepSimulation per iteration. With the
/// recording's length known, a run is three whole passes over it, as the game's fight frames
/// are timed, and a warm-up run does not weigh the first frames twice.
inline void RegisterBare(const Yardstick& y) {
    auto rec = std::make_shared<std::unique_ptr<Recording>>();
    auto record = y.record;
    auto* b = benchmark::RegisterBenchmark(y.name.c_str(), [rec, record](benchmark::State& state) {
        if (!*rec) *rec = std::make_unique<Recording>(record());
        BareWorld w(**rec);
        size_t f = 0;
        for (auto _ : state) w.Step(f++);
        // Per frame on average: the stickmen's and everything else's.
        state.counters["bodies"] = w.bodyCount + w.MeanOthers();
        state.counters["joints"] = w.jointCount + w.MeanLinks();
        state.counters["scenery"] = static_cast<double>((*rec)->scenery.size());
        state.SetLabel("the game's bodies and joints replayed in bare Bullet, one stepSimulation");
    });
    b->Unit(benchmark::kMicrosecond);
    if (y.frames > 0) b->Iterations(3 * y.frames);
    else b->MinTime(2.0);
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
