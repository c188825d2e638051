// Cost of one physics step for four ragdoll-sized jointed chains on a ground box.
//   BM_BareBulletRagdolls: Bullet alone, set up the way our layer sets it up (solver
//     iterations, split impulse, 6-dof spring joints, never sleeping) - the floor.
//   BM_LayerRagdolls: the same scene built from our components and stepped through
//     PhysicsWorld::PhysicsStep (sync, forces, solve, write-back, contacts), no game code.
// Both kick the chains up every four seconds so the figure mixes tumbling and resting.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bare_bullet.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

// Counts heap allocations so the benchmarks can report how many a step makes (the target is none).
static std::atomic<long> g_allocations{0};
// Out of line, so the compiler does not pair the inner malloc and free across call sites.
__attribute__((noinline)) void* operator new(std::size_t n) {
    // Replaces the global operator new, so plain new, new[] (whose default form calls this one)
    // and standard containers are counted throughout the program. Code that calls malloc directly,
    // or uses the over-aligned form of new, bypasses the count.
    ++g_allocations;
    // malloc(0) may return null, so a zero-byte request asks for one byte; a null result then
    // means the allocation failed.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms release with free because operator new above uses malloc. Neither lowers
// g_allocations, which is a running total of allocations, not of live blocks.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kRagdolls = 4;
constexpr int kParts = 15;  // and kParts - 1 joints each
constexpr float kPart = 0.3f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kKickEvery = 240;

// Owns the shapes, bodies and joints, while the Bullet world it inherits holds raw pointers to
// them. Members are declared so that reverse destruction frees joints first, then the bodies they
// link, then the shapes those bodies use.
struct BareWorld : lb::bare::BulletCore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    /// Like our layer matrix: a ragdoll's own parts pass through each other.
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btVector3& at, int group = 1,
                         int mask = -1) {
        // Mass 0 makes a static body in Bullet: its inertia stays zero, and the activation
        // override below is skipped.
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state, so the body takes its pose from this field, which has to be
        // set before the body is constructed.
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* rb = bodies.back().get();
        if (mass > 0) rb->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(rb, group, mask);
        return rb;
    }

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = lb::PhysicsWorld::ContentSolverSettings().iterations;
        world.getSolverInfo().m_splitImpulse = 1;
        // btBoxShape takes half extents: this is a 40 x 1 x 40 box, and centring it at y = -0.5
        // puts its top at y = 0.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
        AddBody(shapes.back().get(), 0, btVector3(0, -0.5f, 0));
        for (int r = 0; r < kRagdolls; ++r) {
            btRigidBody* prev = nullptr;
            for (int i = 0; i < kParts; ++i) {
                // Alternate capsules and boxes, masses within 1:2 of their neighbours.
                if (i % 2) shapes.push_back(std::make_unique<btBoxShape>(btVector3(kPart / 2, 0.06f, 0.06f)));
                else shapes.push_back(std::make_unique<btCapsuleShapeX>(0.07f, kPart - 0.14f));
                btVector3 at(kPart * (i + 0.5f), 1.0f + r * 0.5f, r * 1.5f - 2);
                // Chain r owns bit 9 + r (512 for r = 0) and masks out just that bit. It still
                // meets the other chains and the floor, whose group 1 and mask -1 accept it.
                int group = 1 << (9 + r);
                btRigidBody* rb = AddBody(shapes.back().get(), i % 2 ? 1.0f : 1.5f, at, group, ~group);
                if (prev) {
                    // Both frames must name the same point at the start. Parts 0 and 1 are centred
                    // at x = 0.15 and 0.45, so +0.15 and -0.15 both give 0.3.
                    btTransform fa(btQuaternion::getIdentity(), btVector3(kPart / 2, 0, 0));
                    btTransform fb(btQuaternion::getIdentity(), btVector3(-kPart / 2, 0, 0));
                    auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*prev, *rb, fa, fb, RO_XYZ);
                    // Equal lower and upper limits lock an axis, so the parts cannot separate and
                    // only rotate.
                    j->setLinearLowerLimit(btVector3(0, 0, 0));
                    j->setLinearUpperLimit(btVector3(0, 0, 0));
                    // Radians: 0.35 is about 20 degrees and 0.8 about 46, close to the 20 and 45
                    // set in LayerWorld.
                    j->setAngularLowerLimit(btVector3(-0.35f, -0.8f, -0.8f));
                    j->setAngularUpperLimit(btVector3(0.35f, 0.8f, 0.8f));
                    j->setOverrideNumSolverIterations(lb::PhysicsWorld::ContentSolverSettings().jointIterations);
                    world.addConstraint(j.get(), true);
                    joints.push_back(std::move(j));
                }
                prev = rb;
            }
        }
    }
    // Runs before any member or the base is destroyed, so the world drops its raw pointers while
    // the objects still exist. Joints go before the bodies they refer to.
    ~BareWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Kick() {
        // Dividing by inverse mass scales the impulse by mass, so each part gains 4 m/s: mass 1.5
        // gets an impulse of 6. The check skips the floor, whose inverse mass is 0.
        for (auto& b : bodies)
            if (b->getInvMass() > 0) b->applyCentralImpulse(btVector3(0, 4, 0) / b->getInvMass());
    }
};

void BM_BareBulletRagdolls(benchmark::State& state) {
    BareWorld w;
    // Two simulated seconds let the chains drop and settle before timing. With zero substeps
    // Bullet advances by exactly the time passed in, so each call is one solver step.
    for (int i = 0; i < 120; ++i) w.world.stepSimulation(kStep, 0, kStep);
    int n = 0;
    // Read after the set-up and warm-up so that their allocations stay out of the figure.
    long before = g_allocations;
    for (auto _ : state) {
        if (++n % kKickEvery == 0) w.Kick();
        w.world.stepSimulation(kStep, 0, kStep);
    }
    state.counters["allocs/step"] = static_cast<double>(g_allocations - before) / std::max(1, n);
    state.counters["bodies"] = kRagdolls * kParts;
    state.counters["joints"] = kRagdolls * (kParts - 1);
}
BENCHMARK(BM_BareBulletRagdolls)->Unit(benchmark::kMicrosecond);

// Mirrors BareWorld's sizes, positions, masses and kick through the layer's components. A change
// to one scene needs the same change in the other, or the two timings stop being comparable.
struct LayerWorld {
    lb::Scene scene;
    lb::PhysicsWorld* world;
    std::vector<lb::Rigidbody*> bodies;

    LayerWorld() {
        world = scene.AddSystem(std::make_unique<lb::PhysicsWorld>());
        lb::GameObject* floor = scene.CreateObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        // This size is the full extent, where Bullet's box above takes half: 40 x 1 x 40 in both
        // scenes.
        floor->AddComponent<lb::BoxCollider>()->size = {40, 1, 40};
        for (int r = 0; r < kRagdolls; ++r) {
            lb::GameObject* root = scene.CreateObject("Stickman" + std::to_string(r));
            root->SetLayer(9 + r);
            lb::Rigidbody* prev = nullptr;
            for (int i = 0; i < kParts; ++i) {
                lb::GameObject* g = scene.CreateObject("Part" + std::to_string(i), root);
                g->SetLayer(9 + r);
                g->transform().SetPosition({kPart * (i + 0.5f), 1.0f + r * 0.5f, r * 1.5f - 2});
                if (i % 2) {
                    g->AddComponent<lb::BoxCollider>()->size = {kPart, 0.12f, 0.12f};
                } else {
                    auto* c = g->AddComponent<lb::CapsuleCollider>();
                    c->radius = 0.07f;
                    // The height includes the round ends: 0.3 here matches BareWorld's 0.16
                    // cylinder plus two 0.07 radii.
                    c->height = kPart;
                    c->direction = 0;
                }
                auto* rb = g->AddComponent<lb::Rigidbody>();
                rb->SetMass(i % 2 ? 1.0f : 1.5f);
                if (prev) {
                    auto* j = g->AddComponent<lb::ConfigurableJoint>();
                    j->connectedBody = prev;
                    // The joint sits on the later part, so its anchor is that part's near end, the
                    // same point as frame fb in BareWorld.
                    j->anchor = {-kPart / 2, 0, 0};
                    j->angularXMotion = j->angularYMotion = j->angularZMotion = lb::JointMotion::Limited;
                    j->lowAngularXLimit = -20;
                    j->highAngularXLimit = 20;
                    j->angularYLimit = j->angularZLimit = 45;
                }
                bodies.push_back(rb);
                prev = rb;
            }
        }
    }
    void Step() { world->PhysicsStep(scene, kStep); }
    void Kick() {
        // VelocityChange ignores mass, which matches BareWorld's mass-scaled impulse. The list
        // holds just the chain parts, so the floor needs no check.
        for (auto* b : bodies) b->AddForce({0, 4, 0}, lb::ForceMode::VelocityChange);
    }
};

void BM_LayerRagdolls(benchmark::State& state) {
    LayerWorld w;
    for (int i = 0; i < 120; ++i) w.Step();
    int n = 0;
    long before = g_allocations;
    for (auto _ : state) {
        // The count starts after the warm-up, so the first kick comes on the 240th measured step,
        // as in the bare benchmark.
        if (++n % kKickEvery == 0) w.Kick();
        w.Step();
    }
    // The max avoids dividing by zero if the loop made no iterations.
    state.counters["allocs/step"] = static_cast<double>(g_allocations - before) / std::max(1, n);
    state.counters["bodies"] = kRagdolls * kParts;
    state.counters["joints"] = kRagdolls * (kParts - 1);
}
BENCHMARK(BM_LayerRagdolls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
