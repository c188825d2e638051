/*
 * Eases the camera's rest point towards a spot that frames the living players. Start stores the
 * home position; each LateUpdate gathers the heads, asks Target for the goal and moves current_
 * part of the way. The result goes to the CameraShakeController when there is one, otherwise
 * straight to the transform. In the menu or with nobody alive, the goal is home.
 */
#include "combat/camera_framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "body/character_information.h"
#include "combat/camera_shake_controller.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(CameraFraming);

void CameraFraming::Load(const ContentReader& r) {
    panLimit = r.Float("panLimit", panLimit);
    riseLimit = r.Float("riseLimit", riseLimit);
    headRoom = r.Float("headRoom", headRoom);
    followRate = r.Float("followRate", followRate);
    // Written as a negated comparison so that NaN is refused too.
    if (!(panLimit >= 0)) r.Fail("panLimit", "must be 0 or more");
    if (!(riseLimit >= 0)) r.Fail("riseLimit", "must be 0 or more");
    if (!(followRate > 0)) r.Fail("followRate", "must be greater than 0");
}

void CameraFraming::Start() {
    shake_ = gameObject()->GetComponent<CameraShakeController>();
    // The controller captures its rest position in its own Start, which must have run before this
    // one.
    home_ = shake_ ? shake_->RestPosition() : transform().Position();
    current_ = home_;
}

Vec3 CameraFraming::Target(const std::vector<Vec3>& heads, float halfHeight) const {
    Vec3 t = home_;
    if (heads.empty()) return t;
    float lo = heads.front().z, hi = lo, top = heads.front().y;
    for (const Vec3& h : heads) {
        lo = std::min(lo, h.z);
        hi = std::max(hi, h.z);
        top = std::max(top, h.y);
    }
    // Heads at z = 2 and 8 have their middle at 5; from a home of 0 the default limit stops the
    // view at 2.8.
    t.z = home_.z + std::clamp(0.5f * (lo + hi) - home_.z, -panLimit, panLimit);
    // With home at y = 0, a half height of 6 and the top head at 6.5, the rise is 6.5 + 1 - 6 =
    // 1.5. The lower bound of 0 keeps the view from sinking below home.
    t.y = home_.y + std::clamp(top + headRoom - (home_.y + halfHeight), 0.0f, riseLimit);
    return t;
}

void CameraFraming::LateUpdate() {
    std::vector<Vec3> heads;
    if (Game* g = Game::instance(scene()); g && !g->InMenu())
        for (CharacterInformation* p : g->LivePlayers())
            if (p->isAlive && p->headTransform) heads.push_back(p->headTransform->transform().Position());
    float halfHeight = 6;
    if (auto* cam = gameObject()->GetComponent<Camera>()) halfHeight = cam->orthographicSize;
    const Vec3 target = Target(heads, halfHeight);
    // Frame-rate independent easing; real time, so the slow motion does not drag the view.
    const float dt = scene().time.unscaledDeltaTime;
    // At rate 3 and 1/60 s, k is about 0.049, so some 5 % of the gap closes per frame.
    const float k = 1.0f - std::exp(-followRate * dt);
    current_ = current_ + (target - current_) * k;
    // Moving the transform directly would fight the spring, which pulls towards the rest position.
    if (shake_) shake_->SetRestPosition(current_);
    else transform().SetPosition(current_);
}

}  // namespace lb
