/*
 * Keeps one notice and a countdown on the scene: Show sets both, LateFrame runs the time down, and
 * Draw paints while time is left.
 */
#include "platform/ui/toast.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/text.h"

namespace lb {

Toast& Toast::Of(Scene& scene) {
    if (auto* t = scene.GetSystem<Toast>()) return *t;
    return *scene.AddSystem(std::make_unique<Toast>());
}

void Toast::Show(std::string text, float seconds) {
    // Logged before the move below, which leaves the parameter's contents unspecified.
    Log::Info(Log::Cat("toast: ", text));
    text_ = std::move(text);
    left_ = seconds;
}

void Toast::LateFrame(Scene& scene) {
    if (left_ > 0) left_ = std::max(0.0f, left_ - scene.time.unscaledDeltaTime);
}

void Toast::Draw(DrawList& list, int w, int h) const {
    if (left_ <= 0 || text_.empty()) return;
    // Opaque until the last kFadeSeconds, then linear: 0.2 s left gives 0.5.
    const float alpha = std::min(1.0f, left_ / kFadeSeconds);
    // Sized from the window's height so it reads the same in any window.
    const int px = std::max(12, h / 36);
    TextSize ts = Fonts::Shared().Measure(text_, px, true);
    const float padX = px * 0.9f, padY = px * 0.45f;
    const float bw = ts.w + 2 * padX, bh = ts.h + 2 * padY;
    const float x = (w - bw) * 0.5f, y = h * 0.04f;
    // The dark copy, 3 pixels lower, goes first so that the box covers it.
    list.RoundRect(x, y + 3, bw, bh, bh * 0.5f, Color{0, 0, 0, 0.35f * alpha}, 6);
    list.RoundRect(x, y, bw, bh, bh * 0.5f, Color{0.11f, 0.12f, 0.21f, 0.9f * alpha});
    list.Text(TextRun{text_, px, true, 0}, x + padX, y + padY, static_cast<float>(ts.w), static_cast<float>(ts.h),
              Color{1, 1, 1, alpha});
}

}  // namespace lb
