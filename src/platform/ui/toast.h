// A one-line notice at the top of the screen that fades after a few seconds: the file
// a screenshot went to, a gamepad that was plugged in. The newest notice replaces the
// one shown. Lives with the scene; counts real time, so a paused game still fades it.
#pragma once

#include <string>

#include "platform/core/scene_system.h"

namespace lb {

class DrawList;
class Scene;

class Toast : public SceneSystem {
public:
    static constexpr float kSeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.4f;

    /// The scene's toast (created on first use).
    static Toast& Of(Scene& scene);

    /// Shows `text` for `seconds` of real time and writes it to the log.
    void Show(std::string text, float seconds = kSeconds);
    const std::string& Text() const { return text_; }
    bool Visible() const { return left_ > 0; }

    void LateFrame(Scene& scene) override;
    /// Appends the notice, centred at the top of a w x h raster.
    void Draw(DrawList& list, int w, int h) const;

private:
    std::string text_;
    float left_ = 0;
};

}  // namespace lb
