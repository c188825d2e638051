#include "body/part_check_collision.h"

#include "body/character_information.h"
#include "body/template_refs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace lb {

LB_REGISTER_COMPONENT(PartCheckCollision);

void PartCheckCollision::Load(const ContentReader& r) {
    info = body::ComponentOrRoot<CharacterInformation>(r, "info");
}

void PartCheckCollision::FixedUpdate() {
    // Runs before this step's contacts arrive: a contact keeps the flag for one more step,
    // so the part drops its ground flag in the second step after its last contact.
    if (JustSwitched) JustSwitched = false;
    else isGrounded = false;
}

void PartCheckCollision::Collide(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ground")) return;
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    float angle = Vec3::Angle(Vec3::Up(), contact.normal);
    if (angle > kWallMaxAngle) return;
    if (angle > kGroundMaxAngle) {
        if (info) {
            info->sinceWall = 0;
            info->wallNormal = contact.normal;
        }
        return;
    }
    JustSwitched = true;
    isGrounded = true;
    collisionPosition = contact.point;
}

}  // namespace lb
