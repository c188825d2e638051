/*
 * Produces the running motion by pushing ragdoll bodies rather than playing keyframes.
 * PlayRunAnimation and StopRunAnimation set the running flag and the knee stiffness; Update reads
 * the flag and applies leg torques and arm forces. counter and side carry the swing from frame to
 * frame, and CharacterInformation supplies life and ground contact.
 */
#include "body/character_step.h"

#include "body/character_information.h"
#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterStep);

void CharacterStep::Load(const ContentReader& r) {
    leftLeg = body::RequireComponent<Rigidbody>(r, "leftLeg");
    rightLeg = body::RequireComponent<Rigidbody>(r, "rightLeg");
    leftElbow = body::RequireComponent<Rigidbody>(r, "leftElbow");
    leftHand = body::RequireComponent<Rigidbody>(r, "leftHand");
    rightElbow = body::RequireComponent<Rigidbody>(r, "rightElbow");
    rightHand = body::RequireComponent<Rigidbody>(r, "rightHand");
    leftKnee = body::RequireComponent<ConfigurableJoint>(r, "leftKnee");
    rightKnee = body::RequireComponent<ConfigurableJoint>(r, "rightKnee");
    torque = r.RequireFloat("torque");
    force = r.RequireFloat("force");
    info = body::ComponentOrRoot<CharacterInformation>(r, "info");
    hip = body::RequireObject(r, "hip");
    legAngle = r.Float("legAngle", legAngle);
    switchTime = r.Float("switchTime", switchTime);
}

void CharacterStep::Update() {
    if (!info || !info->isAlive) {
        // A dead character loses the flag, so the pushes resume only after another
        // PlayRunAnimation.
        running = false;
        return;
    }
    const float t = scene().time.DeltaTime();
    counter += t;
    if (running && info->sinceGrounded < kPushGrace) {
        // Opposite torques about the hip's right axis drive the legs apart. With t = 0.02, side =
        // 1 and torque = 1000, the left leg gets 20 and the right -20.
        Vec3 swing = hip->transform().Right() * (t * side * torque);
        leftLeg->AddTorque(swing, ForceMode::Acceleration);
        rightLeg->AddTorque(-swing, ForceMode::Acceleration);
        Vec3 reach = hip->transform().Forward() * (t * force);
        for (Rigidbody* arm : {leftElbow, leftHand, rightElbow, rightHand}) arm->AddForce(reach, ForceMode::Acceleration);
    }
    float spread = Vec3::Angle(rightLeg->transform().Up(), leftLeg->transform().Up());
    // The angle has no sign, so the same test serves both swing directions. The timer stops the
    // swing flipping back while the legs are still wide: by default, a spread of 80 degrees
    // reverses it only once 0.3 s have passed since the last reversal.
    if (spread > legAngle && counter > switchTime && info->sinceGrounded < kSwitchGrace && running) {
        counter = 0;
        side = -side;
    }
}

void CharacterStep::PlayRunAnimation() {
    // side and counter are kept, so a new run continues with the last swing direction.
    running = true;
    leftKnee->SetAngularXLimitSpring(kRunningKnee);
    rightKnee->SetAngularXLimitSpring(kRunningKnee);
}

void CharacterStep::StopRunAnimation() {
    running = false;
    leftKnee->SetAngularXLimitSpring(kRelaxedKnee);
    rightKnee->SetAngularXLimitSpring(kRelaxedKnee);
}

}  // namespace lb
