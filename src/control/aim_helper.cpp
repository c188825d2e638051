/*
 * Moves a stickman's aim point and turns it into a unit direction measured from the helper's own
 * object, not from aimPosition; Load() looks up both objects and reports a missing field by name.
 */
#include "control/aim_helper.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace lb {

LB_REGISTER_COMPONENT(AimHelper);

void AimHelper::TargetAim(const Vec3& targetPosition) {
    if (aimTarget) aimTarget->transform().SetPosition(targetPosition);
}

Vec3 AimHelper::Value() const {
    // With no aim point set, the direction is the zero vector.
    if (!aimTarget) return {};
    return (aimTarget->transform().Position() - transform().Position()).Normalized();
}

void AimHelper::Load(const ContentReader& r) {
    if (!r.Has("aimTarget")) r.Fail("aimTarget", "missing: expected the path of the aim point");
    if (!r.Has("aimPosition")) r.Fail("aimPosition", "missing: expected the path of the aim origin on the body");
    aimTarget = r.ObjectAt("aimTarget");
    aimPosition = r.ObjectAt("aimPosition");
}

}  // namespace lb
