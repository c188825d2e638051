#include "body/character_rotation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "body/character_information.h"
#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterRotation);

void CharacterRotation::Load(const ContentReader& r) {
    rotationForce = r.RequireFloat("rotationForce");
    hip = body::RequireComponent<Rigidbody>(r, "hip");
    headSlot = body::RequireObject(r, "headSlot");
}

void CharacterRotation::Start() { info_ = gameObject()->GetComponent<CharacterInformation>(); }

void CharacterRotation::Update() {
    if (headSlot) headSlot->transform().SetLocalScale(lookingRight ? Vec3{1, 1, 1} : Vec3{-1, 1, 1});
    if (!hip) return;
    const Transform& t = hip->transform();
    if (hip->IsPlanar()) {
        // A planar body's side is which way its local x points, whatever its pitch: facing -z
        // (looking right) it points along -x. Reading the side, not the forward, keeps a body
        // tumbling head over heels from turning round at every half turn. The dead stay as
        // they fell, and a frozen body turns once it thaws: its parts are kinematic, and moving
        // them would push whatever they touch.
        const bool turned = t.Right().x < 0;
        if (turned != lookingRight && (!info_ || (info_->isAlive && !info_->freeze))) TurnRound();
        return;
    }
    targetPosition = t.Position() + Vec3::Forward() * (lookingRight ? kTargetDistance : -kTargetDistance);
    Vec3 p = t.InverseTransformPoint(targetPosition);
    // The torque vanishes with the target straight ahead, which is exactly where a body kept in the
    // plane sits when told to face the other way: nothing would ever start the turn. Near dead ahead
    // push as if the target were a little off to the side, turning through facing the camera (-x).
    const float kick = kDeadAheadKick * kTargetDistance;
    if (p.z > 0 && std::fabs(p.x) < kick) p.x = t.Forward().z >= 0 ? kick : -kick;
    const float dt = scene().time.DeltaTime();
    hip->AddTorque(Vec3::Up() * (-p.x * dt * rotationForce), ForceMode::Acceleration);
}

void CharacterRotation::TurnRound() {
    std::vector<Rigidbody*> bodies = gameObject()->GetComponentsInChildren<Rigidbody>(true);
    for (ConfigurableJoint* j : gameObject()->GetComponentsInChildren<ConfigurableJoint>(true)) {
        Rigidbody* held = j->connectedBody;
        if (held && std::find(bodies.begin(), bodies.end(), held) == bodies.end()) bodies.push_back(held);
    }
    struct Turned {
        Transform* t;
        Vec3 p;
        Quat q;
    };
    // Exactly half a turn about world up, so a part at x = 0 stays at exactly 0.
    constexpr Quat half{0, 1, 0, 0};
    const Vec3 pivot = hip->transform().Position();
    // Every pose first, from the poses before the turn: setting a parent's moves its children.
    std::vector<Turned> poses;
    poses.reserve(bodies.size());
    Vec3 momentum;
    float mass = 0;
    for (Rigidbody* b : bodies) {
        Transform& bt = b->transform();
        const Vec3 p = bt.Position();
        poses.push_back({&bt, {2 * pivot.x - p.x, p.y, 2 * pivot.z - p.z}, half * bt.Rotation()});
        momentum = momentum + b->Velocity() * b->Mass();
        mass += b->Mass();
    }
    for (const Turned& p : poses) p.t->SetPositionAndRotation(p.p, p.q);
    // Turning round gathers the body: the whole keeps its momentum, but the parts' own swings
    // and spins are dropped. Mirrored with the pose they would carry on in a stance the body no
    // longer holds, and fighters that kept them fell noticeably more often.
    const Vec3 v = mass > 0 ? momentum * (1.0f / mass) : hip->Velocity();
    for (Rigidbody* b : bodies) {
        b->SetVelocity(v);
        b->SetAngularVelocity({});
    }
}

}  // namespace lb
