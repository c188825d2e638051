// Scenes built in code for the physics tests: a world, shapes, a component that
// records every contact callback it gets, and a scratch content folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lbtest {

using namespace lb;

// Builds small physics scenes in code, advances them by whole fixed steps and records the contact
// callbacks that come out. PhysicsScene sets the scene's fixed step to kStep and adds a
// PhysicsWorld; its helpers create an object, give it a collider and, if it is to move, a
// Rigidbody, and return pointers for further setup. A ContactLog added before stepping counts what
// happens during Step or Seconds, and the test reads it afterwards. TempContent works apart from
// the scene: it redirects the content root while it lives and puts the old one back when
// destroyed.
constexpr float kStep = 1.0f / 60.0f;

class ContactLog : public Component {
public:
    LB_COMPONENT(ContactLog)
    int enter = 0, stay = 0, exit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    std::vector<std::string> order;  ///< "enter", "stay", "exit" as they came
    Collision lastEnter, lastStay, lastExit;
    std::vector<Collider*> triggerOthers;
    // Optional hooks; an empty one is skipped. Each runs after the count, order and last collision
    // are updated, so it can read the log with the current contact included.
    std::function<void(const Collision&)> onEnter;
    std::function<void(const Collision&)> onStay;

    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        order.push_back("enter");
        lastEnter = c;
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay(const Collision& c) override {
        ++stay;
        // A run of stays becomes one entry: enter, stay, stay, exit leaves order with three
        // entries while the stay count is 2.
        if (order.empty() || order.back() != "stay") order.push_back("stay");
        lastStay = c;
        if (onStay) onStay(c);
    }
    void OnCollisionExit(const Collision& c) override {
        ++exit;
        order.push_back("exit");
        lastExit = c;
    }
    void OnTriggerEnter(Collider* other) override {
        ++triggerEnter;
        triggerOthers.push_back(other);
    }
    void OnTriggerStay(Collider*) override { ++triggerStay; }
    void OnTriggerExit(Collider*) override { ++triggerExit; }
    int Total() const { return enter + stay + exit + triggerEnter + triggerStay + triggerExit; }
};

struct PhysicsScene {
    Scene scene;
    PhysicsWorld* world;

    PhysicsScene() {
        world = scene.AddSystem(std::make_unique<PhysicsWorld>());
        scene.time.fixedDeltaTime = kStep;
    }

    /// One frame of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.Frame(scene.time.fixedDeltaTime);
    }
    // Rounds to the nearest step, because the float quotient may land just under a whole number
    // and a plain cast would then lose a step. At 1/60, 0.02 s is 1.2 steps and runs 1.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / scene.time.fixedDeltaTime))); }

    GameObject* Object(const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
        GameObject* g = scene.CreateObject(name, parent);
        g->transform().SetPosition(pos);
        return g;
    }
    Rigidbody* Body(GameObject* g, float mass, bool gravity = true) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(gravity);
        return rb;
    }
    BoxCollider* AddBox(GameObject* g, const Vec3& size, const Vec3& center = {}) {
        auto* c = g->AddComponent<BoxCollider>();
        c->size = size;
        c->center = center;
        return c;
    }
    SphereCollider* AddSphere(GameObject* g, float radius, const Vec3& center = {}) {
        auto* c = g->AddComponent<SphereCollider>();
        c->radius = radius;
        c->center = center;
        return c;
    }
    CapsuleCollider* AddCapsule(GameObject* g, float radius, float height, int direction = 1) {
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        return c;
    }
    /// A static floor whose top face is at y = top.
    GameObject* Floor(float top = 0, int layer = 0) {
        // The box is 1 high and centred on the object, so its centre sits half a unit under the
        // top: top = 0 gives a box from y = -1 to 0.
        GameObject* g = Object("Floor", {0, top - 0.5f, 0});
        g->SetLayer(layer);
        AddBox(g, {40, 1, 40});
        return g;
    }
    /// A dynamic ball.
    Rigidbody* Ball(const Vec3& pos, float radius = 0.5f, float mass = 1, bool gravity = true) {
        GameObject* g = Object("Ball", pos);
        AddSphere(g, radius);
        return Body(g, mass, gravity);
    }
};

/// A scratch content root for the life of the object, so a test can write its own files.
struct TempContent {
    // Initialised before the constructor body runs, so it holds the root from before SetRoot
    // changes it.
    std::string oldRoot = Content::Root();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lb_physics_content_" + std::to_string(::getpid()));
    TempContent() {
        std::filesystem::create_directories(dir);
        Content::SetRoot(dir.string());
    }
    ~TempContent() {
        // The root is switched back before the folder is deleted, so Content never points at a
        // missing directory.
        Content::SetRoot(oldRoot);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the cache is cleared and the file can be read again.
        std::ofstream(dir / rel) << text;
        Content::ClearCache();
    }
};

}  // namespace lbtest
