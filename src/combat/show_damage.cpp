#include "combat/show_damage.h"

#include <cmath>
#include <string>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace lb {

LB_REGISTER_COMPONENT(ShowDamage);

void ShowDamage::Load(const ContentReader& r) {
    sampleLabel = r.TemplateRef("sampleLabel");
    if (!sampleLabel) r.Fail("sampleLabel", "missing: expected the template of the damage label");
    moveAmount = r.Vector2("moveAmount", moveAmount);
    duration = r.Float("duration", duration);
    if (duration <= 0) r.Fail("duration", "must be positive");
    gameMainCamera = r.Has("gameMainCamera") ? r.ComponentAt<Camera>("gameMainCamera") : nullptr;
}

void ShowDamage::OnTakeDamage(float damage, bool isHeadshot, const Vec3& worldPosition) {
    Camera* cam = gameMainCamera ? gameMainCamera : Camera::Main(scene());
    if (!cam) return;
    const Display& d = Display::Of(scene());
    Vec3 s = cam->WorldToScreenPoint(worldPosition, d.width, d.height);
    Vec2 position{s.x - static_cast<float>(d.width / 2), s.y - static_cast<float>(d.height / 2)};
    Show(mathf::RoundToInt(damage), isHeadshot, position);
}

GameObject* ShowDamage::Show(int damage, bool isCritical, Vec2 position) {
    if (!sampleLabel) return nullptr;
    GameObject* g = scene().Instantiate(*sampleLabel, {}, {}, gameObject());
    // Screen pixels to the UI units the labels live in.
    const UISystem* ui = UISystem::Of(scene());
    const float scale = ui && ui->Scale() > 0 ? ui->Scale() : 1.0f;
    Vec3 p{position.x / scale, position.y / scale, 0};
    g->transform().SetLocalPosition(p);
    if (UILabel* label = g->GetComponent<UILabel>()) {
        label->fontSize = isCritical ? kCriticalSize : kNormalSize;
        label->text = label->text + std::to_string(damage);
        label->color = isCritical ? kCriticalColor : Color::White();
    }
    const float r = scene().random.Range(-moveAmount.x, moveAmount.x);
    if (auto* tp = g->GetComponent<TweenPosition>()) {
        tp->from = p;
        tp->to = {p.x + r, p.y + moveAmount.y, 0};
        tp->duration = kDriftShare * duration;
        tp->ResetToBeginning();
        tp->PlayForward();
    }
    if (auto* ta = g->GetComponent<TweenAlpha>()) {
        ta->duration = duration;
        ta->ResetToBeginning();
        ta->PlayForward();
    }
    scene().Destroy(g, kLifeShare * duration);
    return g;
}

}  // namespace lb
