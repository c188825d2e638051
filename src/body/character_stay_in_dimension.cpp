/*
 * Holds an object at x = 0 in one of two ways, chosen when it is enabled. For a plane type with a
 * Rigidbody, OnEnable hands the job to the physics and pauses this component's updates. Otherwise
 * LateUpdate corrects the transform after each frame. planar_ records which way is in force, and
 * OnDisable uses it to undo the hold.
 */
#include "body/character_stay_in_dimension.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterStayInDimension);

void CharacterStayInDimension::Load(const ContentReader& r) {
    // "type" names the component in a template, so the field is read from "pin".
    if (!r.Has("pin")) return;
    const auto& v = r.At("pin");
    if (v.is_number_integer()) {
        // The number must be in range before the cast, since it is taken directly as an enum
        // value.
        int t = v.get<int>();
        if (t < 0 || t > 3) r.Fail("pin", "expected 0, 1, 2 or 3");
        type = static_cast<Type>(t);
        return;
    }
    std::string s = r.String("pin");
    if (s == "position") type = Type::position;
    else if (s == "rotation") type = Type::rotation;
    else if (s == "positionAndRotation") type = Type::positionAndRotation;
    else if (s == "plane") type = Type::plane;
    else r.Fail("pin", "expected \"position\", \"rotation\", \"positionAndRotation\" or \"plane\"");
}

void CharacterStayInDimension::OnEnable() {
    if (type != Type::plane) return;
    Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    if (!body) return;
    planar_ = body;
    // Put it in the plane once; from then on the solver keeps it there.
    Transform& t = transform();
    const Vec3 p = t.Position();
    // The move comes before SetPlanar, because a planar body no longer travels along x and would
    // keep its offset.
    if (p.x != 0) t.SetPosition({0, p.y, p.z});
    body->SetPlanar(true);
    scene().PauseUpdates(this, kLateUpdate);  // nothing left to do each frame
}

void CharacterStayInDimension::OnDisable() {
    // planar_ is empty for the other types, which leaves nothing to release.
    if (Rigidbody* body = planar_.Get()) body->SetPlanar(false);
    planar_ = nullptr;
    // Undoes the pause from OnEnable, so a later enable with another type gets its per-frame
    // pinning.
    scene().ResumeUpdates(this);
}

void CharacterStayInDimension::LateUpdate() {
    if (planar_) return;  // the solver holds it
    Transform& t = transform();
    // The plane type gets this far only when OnEnable found no Rigidbody; it then falls back to
    // pinning the position.
    if (type == Type::position || type == Type::positionAndRotation || type == Type::plane) {
        Vec3 p = t.Position();
        if (p.x != 0) t.SetPosition({0, p.y, p.z});
    }
    if (type == Type::rotation || type == Type::positionAndRotation) {
        Transform* parent = t.Parent();
        // A parent facing (0.6, 0, 0.8) gives the direction (0, 0, 0.8), so the object looks along
        // +z. Without a parent it uses world forward.
        Vec3 f = parent ? parent->Forward() : Vec3::Forward();
        t.SetRotation(Quat::LookRotation({0, f.y, f.z}, Vec3::Up()));
    }
}

}  // namespace lb
