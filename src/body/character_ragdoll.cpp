/*
 * Switches the joints and angular drag between living and limp values, and sets a frozen body into
 * its stand pose. Awake records the living values and each part's pose relative to the root, so it
 * must run before the body is first made limp or posed. Both switches write stored values instead
 * of scaling current ones, so repeating them causes no drift. A pose asked for too early is held
 * as pending until FixedUpdate can apply it.
 */
#include "body/character_ragdoll.h"

#include <algorithm>

#include "body/character_information.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterRagdoll);

void CharacterRagdoll::Load(const ContentReader& r) {
    limpAngularDrag_ = r.Float("limpAngularDrag", limpAngularDrag_);
    // Written as a negated comparison so that NaN is rejected as well; the limit check below works
    // the same way.
    if (!(limpAngularDrag_ >= 0)) r.Fail("limpAngularDrag", "must be 0 or more");
    for (const ContentReader& e : r.Objects("limp")) {
        JointLife j;
        j.joint = e.ComponentAt<ConfigurableJoint>("part");
        j.death.low = e.RequireFloat("low");
        j.death.high = e.RequireFloat("high");
        if (!(j.death.low <= j.death.high)) e.Fail("low", "must not be above high");
        joints_.push_back(j);
    }
    for (const ContentReader& e : r.Objects("stand")) {
        Bend b;
        b.joint = e.ComponentAt<ConfigurableJoint>("part");
        b.degrees = e.RequireFloat("degrees");
        bends_.push_back(b);
    }
}

// Reads life's values from the joints themselves, so it relies on them still holding the
// template's settings.
void CharacterRagdoll::Awake() {
    info_ = gameObject()->GetComponent<CharacterInformation>();
    for (JointLife& j : joints_) {
        const ConfigurableJoint& c = *j.joint;
        j.life = {c.lowAngularXLimit, c.highAngularXLimit};
        j.lifeXSpring = c.angularXLimitSpring.spring;
        j.lifeXDamper = c.angularXLimitSpring.damper;
        j.lifeYZSpring = c.angularYZLimitSpring.spring;
        j.lifeYZDamper = c.angularYZLimitSpring.damper;
    }
    const Transform& root = transform();
    const Quat inv = root.Rotation().Inverse();
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        const Transform& t = rb->transform();
        // Stored relative to the root so the pose follows it: a part turned 120 degrees under a
        // root turned 90 about the same axis is kept as 30, and ApplyPose adds the root's rotation
        // of that moment.
        rest_.push_back({rb->gameObject(), root.InverseTransformPoint(t.Position()), inv * t.Rotation()});
        drag_.emplace_back(rb, rb->AngularDrag());
    }
    // A stickman created frozen queues its own stand pose, without anyone calling StandPose.
    if (info_ && info_->startFrozen) posePending_ = true;
}

void CharacterRagdoll::GoLimp() {
    limp_ = true;
    for (JointLife& j : joints_) {
        j.joint->lowAngularXLimit = j.death.low;
        j.joint->highAngularXLimit = j.death.high;
        j.joint->SetAngularXLimitSpring({});
        j.joint->SetAngularYZLimitSpring({});
    }
    // The limp value is a ceiling, so going limp never raises drag: with a limit of 1, a body at 5
    // drops to 1 and one at 0.5 stays there.
    for (auto& [rb, drag] : drag_) rb->SetAngularDrag(std::min(drag, limpAngularDrag_));
}

void CharacterRagdoll::RestoreLife() {
    limp_ = false;
    for (JointLife& j : joints_) {
        j.joint->lowAngularXLimit = j.life.low;
        j.joint->highAngularXLimit = j.life.high;
        j.joint->SetAngularXLimitSpring({j.lifeXSpring, j.lifeXDamper});
        j.joint->SetAngularYZLimitSpring({j.lifeYZSpring, j.lifeYZDamper});
    }
    for (auto& [rb, drag] : drag_) rb->SetAngularDrag(drag);
}

void CharacterRagdoll::StandPose() {
    if (steps_ > 0) ApplyPose();
    else posePending_ = true;
}

void CharacterRagdoll::FixedUpdate() {
    // The joints take their rest pose at the first physics step; bend them only after it.
    if (posePending_ && steps_ > 0) ApplyPose();
    // Counted after the test, so a pose pending since Awake waits through the first call and is
    // applied in the second.
    ++steps_;
}

std::vector<GameObject*> CharacterRagdoll::Below(const ConfigurableJoint* j) const {
    std::vector<GameObject*> out{j->gameObject()};
    // Follow the joints outwards: every part whose joint hangs from a part already in the list.
    for (bool grew = true; grew;) {
        // Passes repeat because a joint may be listed before the one it hangs from. Starting at a
        // thigh with foot listed before shin, the first pass adds the shin, the second the foot,
        // and the third finds nothing and ends the loop. Skipping parts already in the list also
        // keeps a ring of joints from looping forever.
        grew = false;
        for (ConfigurableJoint* c : gameObject()->GetComponentsInChildren<ConfigurableJoint>(true)) {
            if (!c->connectedBody || std::find(out.begin(), out.end(), c->gameObject()) != out.end()) continue;
            if (std::find(out.begin(), out.end(), c->connectedBody->gameObject()) == out.end()) continue;
            out.push_back(c->gameObject());
            grew = true;
        }
    }
    return out;
}

void CharacterRagdoll::ApplyPose() {
    // Cleared even when the body turns out not to be frozen, so a refused pose is dropped and does
    // not spring up at a later freeze.
    posePending_ = false;
    if (info_ && !info_->freeze) return;  // a living, moving body keeps its own pose
    const Transform& root = transform();
    // Every part returns to rest before any bend, so posing twice does not bend the body twice.
    for (const Rest& r : rest_)
        r.object->transform().SetPositionAndRotation(root.TransformPoint(r.position), root.Rotation() * r.rotation);
    // Each bend turns its part, and everything hanging from it, about the joint's anchor in the play plane.
    for (const Bend& b : bends_) {
        const Transform& t = b.joint->transform();
        // Read after the earlier bends have moved the part, and before this bend moves it, so the
        // whole group turns about one fixed point.
        const Vec3 pivot = t.TransformPoint(b.joint->anchor);
        const Quat q = Quat::AngleAxis(b.degrees, Vec3::Right());
        for (GameObject* g : Below(b.joint)) {
            Transform& gt = g->transform();
            gt.SetPositionAndRotation(pivot + q * (gt.Position() - pivot), q * gt.Rotation());
        }
    }
}

}  // namespace lb
