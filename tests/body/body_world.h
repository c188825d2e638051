// A physics scene for driving single body behaviours with a few free bodies.
#pragma once

#include <memory>

#include "body/character_information.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"

namespace lb::test {

constexpr float kStep = 1.0f / 60.0f;

struct BodyWorld {
    Scene scene;
    PhysicsWorld* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* root = scene.CreateObject("Stickman");
    CharacterInformation* info = root->AddComponent<CharacterInformation>();

    BodyWorld() { Prefs::Use(scene, KeyValueStore::OpenInMemory()); }  // the sound setting is read from it

    /// A small weightless ball (no gravity, no drag) below the root.
    Rigidbody* Body(const char* name, Vec3 position = {}, Quat rotation = {}, GameObject* parent = nullptr) {
        scene.BeginBatch();
        GameObject* g = scene.CreateObject(name, parent ? parent : root);
        g->transform().SetPosition(position);
        g->transform().SetRotation(rotation);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        rb->SetAngularDrag(0);
        g->AddComponent<SphereCollider>()->radius = 0.1f;
        scene.EndBatch();
        return rb;
    }
    /// Takes the hub out of the frame loop so a test sets its ground state by hand.
    void HoldHub(bool grounded, float sinceGrounded, float isFallen = 1) {
        info->SetEnabled(false);
        info->isAlive = true;
        info->isGrounded = grounded;
        info->sinceGrounded = sinceGrounded;
        info->isFallen = isFallen;
    }
    void Frames(int n) { scene.RunFrames(n); }
};

}  // namespace lb::test
