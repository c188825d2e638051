// The stickman's bodies and joints, read from its template, in a bare Bullet world
// with a floor and no behaviours: the yardstick the physics benchmarks compare with.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/content.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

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

inline float Rad(float deg) { return deg * kPi / 180.0f; }

/// A plain Bullet world, set up with the default parts.
struct BulletCore {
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

    /// `count` stickmen standing at `spawnHeight`, spread over z by `spawnZ`, settled for 2 s.
    BareWorld(int count, float spawnHeight, const float* spawnZ, float step) {
        world.setGravity({0, -9.81f, 0});
        world.getSolverInfo().m_numIterations = PhysicsWorld::kDefaultSolverIterations;
        auto ground = std::make_unique<btBoxShape>(btVector3(2, 1, 13));
        auto* g = new btRigidBody(0, nullptr, ground.get());
        g->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -1, 0}));
        g->setFriction(0.6f);
        bodies.emplace_back(g);
        world.addRigidBody(g, 1, -1);
        shapes.push_back(std::move(ground));

        const nlohmann::json& t = Content::Json("stickman");
        for (int i = 0; i < count; ++i) AddStickman(t, {0, spawnHeight, spawnZ[i]}, i);
        for (int i = 0; i < 120; ++i) world.stepSimulation(step, 0);
    }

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

    void AddStickman(const nlohmann::json& t, const btVector3& at, int index) {
        std::map<std::string, btRigidBody*> byName;
        std::vector<const nlohmann::json*> parts;
        for (const auto& child : t["children"]) {
            const nlohmann::json* rbj = Comp(child, "Rigidbody");
            if (!rbj) continue;
            btCollisionShape* shape = Shape(child);
            float mass = rbj->value("mass", 1.0f);
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            btTransform pose(Euler(child.value("rotation", nlohmann::json())), at + V(child["position"]));
            motions.push_back(std::make_unique<btDefaultMotionState>(pose));
            btRigidBody::btRigidBodyConstructionInfo ci(mass, motions.back().get(), shape, inertia);
            ci.m_friction = lastFriction;
            auto rb = std::make_unique<btRigidBody>(ci);
            // Per-second drag as Bullet's damping fraction.
            rb->setDamping(1 - std::exp(-rbj->value("drag", 0.0f)), 1 - std::exp(-rbj->value("angularDrag", 0.05f)));
            rb->setActivationState(DISABLE_DEACTIVATION);
            // Each stickman's parts pass through each other, as in the game.
            int group = 2 << index;
            world.addRigidBody(rb.get(), group, -1 & ~group);
            byName[child["name"].get<std::string>()] = rb.get();
            parts.push_back(&child);
            bodies.push_back(std::move(rb));
        }
        for (const nlohmann::json* child : parts) {
            const nlohmann::json* j = Comp(*child, "ConfigurableJoint");
            if (!j) continue;
            btRigidBody* a = byName[(*child)["name"].get<std::string>()];
            btRigidBody* b = byName[j->value("connectedBody", "")];
            if (!a || !b) continue;
            btTransform frameA(btQuaternion::getIdentity(), V(j->value("anchor", nlohmann::json())));
            btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform() * frameA;
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB);
            c->setLinearLowerLimit({0, 0, 0});
            c->setLinearUpperLimit({0, 0, 0});
            auto motion = [&](const char* key) { return j->value(key, std::string("Free")); };
            auto limit = [&](int axis, const std::string& m, float lo, float hi) {
                if (m == "Locked") c->setLimit(axis + 3, 0, 0);
                else if (m == "Limited") c->setLimit(axis + 3, Rad(lo), Rad(hi));
                else c->setLimit(axis + 3, 1, -1);
            };
            limit(0, motion("angularXMotion"), j->value("lowAngularXLimit", -45.0f), j->value("highAngularXLimit", 45.0f));
            float ylim = j->value("angularYLimit", 45.0f), zlim = j->value("angularZLimit", 45.0f);
            limit(1, motion("angularYMotion"), -ylim, ylim);
            limit(2, motion("angularZMotion"), -zlim, zlim);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
    }

    float lastFriction = 0.6f;

    ~BareWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

constexpr float kStep = 1.0f / 60.0f;
constexpr int kStickmen = 4;
constexpr float kSpawnHeight = 1.2f;
constexpr float kSpawnZ[kStickmen] = {-6, -2, 2, 6};

/// The yardstick: four stickmen's bodies and joints, one stepSimulation per iteration.
inline void BM_BareBulletSameBodies(benchmark::State& state) {
    BareWorld w(kStickmen, kSpawnHeight, kSpawnZ, kStep);
    for (auto _ : state) w.world.stepSimulation(kStep, 0);
    state.SetLabel("4 stickmen, one stepSimulation, no behaviours");
}

/// Prints the usual table, then each benchmark whose name starts with one of
/// `prefixes` relative to the bare Bullet figure.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::string> prefixes) : prefixes_(std::move(prefixes)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto bare = times_.find("BM_BareBulletSameBodies");
        if (bare == times_.end() || bare->second <= 0) return;
        for (auto& [name, t] : times_)
            for (const std::string& p : prefixes_)
                if (name.rfind(p, 0) == 0)
                    std::printf("%s / BM_BareBulletSameBodies = %.2f\n", name.c_str(), t / bare->second);
    }

private:
    std::vector<std::string> prefixes_;
    std::map<std::string, double> times_;
};

/// main() of a benchmark that reports ratios to bare Bullet.
inline int RunWithRatios(int argc, char** argv, std::vector<std::string> prefixes) {
    benchmark::RegisterBenchmark("BM_BareBulletSameBodies", BM_BareBulletSameBodies)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(prefixes));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace lb::bare
