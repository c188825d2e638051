/*
 * Copies a required target's world position onto this object in each update, and leaves the object
 * where it is once the reference is empty.
 */
#include "body/follow_transform.h"

#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace lb {

LB_REGISTER_COMPONENT(FollowTransform);

void FollowTransform::Load(const ContentReader& r) { transformToFollow = body::RequireObject(r, "transformToFollow"); }

void FollowTransform::Update() {
    if (GameObject* target = transformToFollow.Get()) transform().SetPosition(target->transform().Position());
}

}  // namespace lb
