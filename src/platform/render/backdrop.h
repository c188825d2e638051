// The picture behind everything: the arena's or the menu's backdrop.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

/// The full-window picture behind the world: one of the backdrops ("bg_0" ... "bg_11") or any
/// atlas sprite, scaled to cover the window. Show() cross-fades from the previous picture.
class Backdrop : public Component {
public:
    LB_COMPONENT(Backdrop)
    std::string picture;
    Color tint = Color::White();
    float fadeTime = 0.35f;  ///< real seconds of the cross-fade

    void Show(const std::string& name);
    /// The picture fading out and how far the fade has come (1: done).
    const std::string& PreviousPicture() const { return previous_; }
    float FadeProgress() const;

    void Load(const ContentReader& r) override;
    void Update() override;

private:
    std::string previous_;
    float fadeElapsed_ = 1e9f;
};

}  // namespace lb
