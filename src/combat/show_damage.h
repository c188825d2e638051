// Floating damage numbers: every hit that costs health writes its damage on the
// screen above the victim's head, white and small, or yellow and large for a
// headshot. Each number drifts up and sideways, fades and is removed.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class Camera;
class Template;

class ShowDamage : public Component {
public:
    LB_COMPONENT(ShowDamage)
    static constexpr int kNormalSize = 30;
    static constexpr int kCriticalSize = 50;
    static constexpr Color kCriticalColor{1.0f, 0.921569f, 0.0156863f, 1.0f};
    /// Shares of `duration`: the drift, and the life of a label.
    static constexpr float kDriftShare = 0.75f;
    static constexpr float kLifeShare = 1.25f;

    /// The label copied for each number (UILabel with TweenPosition and TweenAlpha); its own
    /// text stays in front of the number.
    const Template* sampleLabel = nullptr;
    Vec2 moveAmount{60, 110};  ///< UI units: x the widest drift either way, y the rise
    float duration = 0.8f;     ///< seconds of the fade
    Camera* gameMainCamera = nullptr;
    /// Shares of the screen kept free of numbers: the top (buttons, banners), the bottom (the
    /// controls) and each side, so every number stays over the play.
    float topClear = 0.2f, bottomClear = 0.35f, sideClear = 0.06f;
    /// A number this close (pixels at a 720 px tall screen) to one shown less than `duration`
    /// ago moves aside, so numbers do not pile up on each other.
    Vec2 spacing{64, 34};

    /// Where a number for a hit at this screen point goes: inside the play, clear of the
    /// numbers still fading. Remembers it.
    Vec2 Place(Vec2 position, int width, int height);

    /// A hit: projects the head to the screen and shows the rounded damage there.
    void OnTakeDamage(float damage, bool isHeadshot, const Vec3& worldPosition);
    /// Shows a number at a point given in screen pixels from the screen centre (y up).
    /// Returns the label's object (null without a label template).
    GameObject* Show(int damage, bool isCritical, Vec2 position);

    void Load(const ContentReader& r) override;

private:
    struct Recent {
        Vec2 at;
        double time = 0;
    };
    std::vector<Recent> recent_;
    /// The scene's main camera as last found: finding it searches every component, and hits
    /// come by the dozen.
    Ref<Camera> mainCamera_;
};

}  // namespace lb
