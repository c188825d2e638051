/*
 * Plays script steps in order against the running scene, from LateFrame. Each call first sends the
 * releases queued by an earlier tap or key press, and otherwise runs every step that is due until
 * one must wait, queues a release or ends the run. Run carries out one step and returns true when
 * the script may move on. Failures go through Fail, which records the message and exit code and
 * sets finished_, after which no further step runs.
 */
#include "app/script_driver.h"

#include <iostream>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace lb {

namespace {
constexpr int64_t kTapFinger = 9001;    // a finger id no real device hands out
// Differs from the tap finger, so a tap can go out while a scripted touch is still held down.
constexpr int64_t kTouchFinger = 9002;
// Absorbs rounding in lastDone_ + at, so a tiny difference does not put a step off by a frame.
constexpr double kTimeSlack = 1e-6;

// The touch area comes first, since a tap has to hit one; an area with no width or height is
// passed over. Next comes the midpoint of widget corners 0 and 2, then the bare position.
Vec2 CentreOf(GameObject* g) {
    if (auto* area = g->GetComponent<UITouchArea>(); area && area->size.x > 0 && area->size.y > 0) {
        Vec3 p = g->transform().TransformPoint({area->center.x, area->center.y, 0});
        return {p.x, p.y};
    }
    if (auto* w = g->GetComponent<UIWidget>()) {
        auto c = w->UICorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    Vec3 p = g->transform().Position();
    return {p.x, p.y};
}

// Flips y against the screen height before the point is injected: with a height of 720, a screen y
// of 100 becomes 620.
Vec2 ToRaster(Scene& scene, Vec2 ui) {
    UISystem* sys = UISystem::Of(scene);
    InputSystem* in = InputSystem::Of(scene);
    Vec2 screen = sys ? sys->UIToScreen(ui) : ui;
    float h = in ? static_cast<float>(in->ScreenHeight()) : UISystem::kReferenceHeight;
    return {screen.x, h - screen.y};
}

// The touch area that is hit may sit on a child or a parent of the object named in the script, so
// either direction counts as the same target.
bool Related(const GameObject* a, const GameObject* b) {
    return a == b || a->IsDescendantOf(b) || b->IsDescendantOf(a);
}
}  // namespace

GameObject* ScriptDriver::Resolve(Scene& scene, const std::string& path) {
    for (GameObject* root : scene.Roots())
        if (GameObject* g = root->Find(path)) return g;
    return scene.Find(path);
}

void ScriptDriver::Fail(const ScriptStep& s, const std::string& why, int code) {
    error_ = "script line " + std::to_string(s.line) + " (" + s.source + "): " + why;
    std::cerr << "linebrawl: " << error_ << '\n';
    exitCode_ = code;
    finished_ = true;
}

// Both why and out may be null; out is written only on success.
bool ScriptDriver::Shown(Scene& scene, const std::string& path, std::string* why, GameObject** out) {
    GameObject* g = Resolve(scene, path);
    if (!g) {
        if (why) *why = "no object at " + path;
        return false;
    }
    if (!g->activeInHierarchy()) {
        if (why) *why = path + " is not shown";
        return false;
    }
    if (out) *out = g;
    return true;
}

void ScriptDriver::LateFrame(Scene& scene) {
    InputSystem* in = InputSystem::Of(scene);
    // The queue is emptied before the releases run, so the loop condition below sees only releases
    // queued by this frame's steps.
    auto pending = std::move(nextFrame_);
    nextFrame_.clear();
    for (auto& f : pending) f();
    if (finished_ || !pending.empty()) return;  // a release goes out alone, in its own frame
    const double now = scene.time.unscaledTime;
    while (!finished_ && next_ < steps_.size() && nextFrame_.empty()) {
        const ScriptStep& s = steps_[next_];
        // A relative step counts from the frame in which the previous one ran, not from when it
        // was due: "+1" after a step run at 2.016 is due at 3.016. An absolute time already past
        // is due at once.
        double due = s.relative ? lastDone_ + s.at : s.at;
        if (now + kTimeSlack < due) return;
        // Run uses the input system unchecked for these three actions, so its absence has to be
        // caught here.
        if (!in && (s.action == ScriptStep::Action::Tap || s.action == ScriptStep::Action::Touch ||
                    s.action == ScriptStep::Action::Key)) {
            Fail(s, "this run has no input system", 1);
            return;
        }
        if (!Run(scene, s, now)) return;
        lastDone_ = now;
        // Cleared after each finished step so that the next wait starts its own count.
        waitStart_ = -1;
        ++next_;
    }
}

bool ScriptDriver::Run(Scene& scene, const ScriptStep& s, double now) {
    InputSystem* in = InputSystem::Of(scene);
    switch (s.action) {
        case ScriptStep::Action::Tap: {
            std::string why;
            GameObject* g = nullptr;
            if (!Shown(scene, s.text, &why, &g)) {
                Fail(s, why, kExitMissingObject);
                return false;
            }
            Vec2 ui = CentreOf(g);
            if (UISystem* sys = UISystem::Of(scene)) {
                // Layout may move the object, so its centre is taken again afterwards; the first
                // value serves only when there is no UI system.
                sys->UpdateLayout();
                ui = CentreOf(g);
                UITouchArea* hit = sys->HitTest(ui);
                if (!hit) {
                    // Shown in the tree but not touchable: scaled to nothing, or no touch area.
                    Fail(s, s.text + " cannot be touched at (" + std::to_string(static_cast<int>(ui.x)) + ", " +
                                std::to_string(static_cast<int>(ui.y)) + ")",
                         kExitMissingObject);
                    return false;
                }
                if (!Related(hit->gameObject(), g)) {
                    Fail(s,
                         s.text + " is covered at (" + std::to_string(static_cast<int>(ui.x)) + ", " +
                             std::to_string(static_cast<int>(ui.y)) + ") by " + hit->gameObject()->PathFrom(),
                         kExitMissingObject);
                    return false;
                }
            }
            Vec2 px = ToRaster(scene, ui);
            in->InjectTouch(TouchEvent::Type::Down, kTapFinger, px);
            // The release reuses the pixel of the press, even if the object has moved by then. The
            // queued entry also stops the LateFrame loop, so no later step runs before the
            // release.
            nextFrame_.push_back([in, px] { in->InjectTouch(TouchEvent::Type::Up, kTapFinger, px); });
            return true;
        }
        case ScriptStep::Action::Touch: {
            // No release is queued here: a "down" holds until the script sends its own "up".
            auto type = s.phase == ScriptStep::Phase::Down   ? TouchEvent::Type::Down
                        : s.phase == ScriptStep::Phase::Move ? TouchEvent::Type::Move
                                                             : TouchEvent::Type::Up;
            in->InjectTouch(type, kTouchFinger, ToRaster(scene, s.point));
            return true;
        }
        case ScriptStep::Action::Key: {
            Key k = s.key;
            if (s.phase == ScriptStep::Phase::Up) {
                in->InjectKey(k, false);
            } else {
                in->InjectKey(k, true);
                if (s.phase == ScriptStep::Phase::Press) nextFrame_.push_back([in, k] { in->InjectKey(k, false); });
            }
            return true;
        }
        case ScriptStep::Action::Wait: {
            // The timeout runs from the first attempt, not from when the step was due: a first try
            // at 5.0 with 60 s gives up in the first frame at or after 65.0.
            if (waitStart_ < 0) waitStart_ = now;
            if (Shown(scene, s.text, nullptr, nullptr)) return true;
            if (now - waitStart_ >= s.timeout) {
                std::string why;
                // Asked again only to get the reason for the message.
                Shown(scene, s.text, &why, nullptr);
                std::ostringstream msg;
                msg << why << " after waiting " << s.timeout << " s";
                Fail(s, msg.str(), kExitMissingObject);
            }
            return false;
        }
        case ScriptStep::Action::Screenshot:
            if (!screenshot) {
                Fail(s, "this run draws nothing to take a screenshot of", 1);
                return false;
            }
            if (!screenshot(s.text)) {
                Fail(s, "the screenshot could not be written", 1);
                return false;
            }
            return true;
        case ScriptStep::Action::AdViewer:
            if (adViewer) adViewer(s.text);
            else std::cerr << "linebrawl: script line " << s.line << ": no simulated ad viewer in this build; ignored\n";
            return true;
        case ScriptStep::Action::Quit:
            finished_ = true;
            return true;
    }
    return true;
}

}  // namespace lb
