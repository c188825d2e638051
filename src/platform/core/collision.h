// What a contact callback receives. Filled by the physics layer after each step.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace lb {

class GameObject;
class Rigidbody;
class Collider;

struct ContactPoint {
    Vec3 point;
    /// Points from the touched surface towards the body that receives the callback.
    Vec3 normal;
    float separation = 0;
};

struct Collision {
    GameObject* gameObject = nullptr;  ///< the other object
    Rigidbody* rigidbody = nullptr;    ///< the other object's body, if it has one
    Collider* collider = nullptr;      ///< the other shape
    Collider* thisCollider = nullptr;  ///< our shape that was touched
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;             ///< our velocity minus theirs at the contact
};

}  // namespace lb
