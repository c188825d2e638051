/*
 * Reads an arena's ids, spawn points and slide tween from content, and makes its rigid bodies
 * kinematic for the slide and dynamic again afterwards.
 */
#include "match/map.h"

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/tween.h"

namespace lb {

LB_REGISTER_COMPONENT(Map);

void Map::Load(const ContentReader& r) {
    id = r.RequireInt("id");
    backgroundID = r.RequireInt("backgroundID");
    spawnPosition = r.ObjectsAt("spawnPosition");
    if (spawnPosition.size() < 4) r.Fail("spawnPosition", "a map needs four spawn points");
    // Without an explicit reference the tween on the map's own object is used; there may be none,
    // so users check for null.
    tweener = r.Has("tweener") ? r.ComponentAt<TweenPosition>("tweener") : gameObject()->GetComponent<TweenPosition>();
}

void Map::SetKinematic(bool on) {
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>()) {
        if (rb->gameObject()->name.find("Bomb") != std::string::npos) continue;
        rb->SetKinematic(on);
    }
}

void Map::PrepareToTween() { SetKinematic(true); }
void Map::DoneTween() { SetKinematic(false); }

}  // namespace lb
