// The UI toolkit's frame work: maps the 1280 x 720 reference screen onto the window,
// turns the frame's touches into press / drag / click notifications on touch areas,
// keeps anchors and grids in place, and draws every UI tree.
//
// A touch that moved further than the drag threshold from where it went down makes no
// click (unless the pressed control asked for clicks always, see ClickNotification).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_system.h"

namespace lb {

class DrawList;
class Scene;
class GameObject;
class UITouchArea;
class UIRoot;
class UIWidget;

enum class ClickNotification { None, Always, BasedOnDelta };

/// The touch being handled while the toolkit sends a notification.
struct UITouchInfo {
    int id = 0;             ///< the input system's touch id (-1: mouse)
    Vec2 position;          ///< last screen point, pixels, y up
    Vec2 uiPosition;        ///< the same in UI units
    Vec2 delta;             ///< UI units moved by the last event
    Vec2 totalDelta;        ///< UI units since it went down
    ClickNotification clickNotification = ClickNotification::BasedOnDelta;
    bool dragStarted = false;
    Ref<GameObject> pressed;  ///< the touch area it went down on, if any
};

struct UIDrawContext {
    DrawList& list;
    float scale;  ///< raster pixels per UI unit
    int width, height;
    /// UI space to raster pixels (y down).
    Vec2 ToRaster(Vec2 ui) const { return {width * 0.5f + ui.x * scale, height * 0.5f - ui.y * scale}; }
};

class UISystem : public SceneSystem {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;
    static constexpr float kDragThreshold = 12;  ///< UI units

    /// The scene's UI system, or null.
    static UISystem* Of(Scene& scene);
    /// Adds the input system (when missing) and the UI system after it, so touches reach the UI
    /// in the frame they arrive.
    static UISystem* Install(Scene& scene);

    explicit UISystem(Scene& scene) : scene_(scene) {}

    // Screen mapping. The screen size follows the scene's Display.
    float Scale() const { return scale_; }
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    /// Screen point (pixels, y up) to UI units.
    Vec2 ScreenToUI(Vec2 screen) const;
    Vec2 UIToScreen(Vec2 ui) const;
    /// The visible part of UI space: at least 1280 x 720, more along the window's longer side.
    void VisibleRect(Vec2& min, Vec2& max) const;

    /// The touch whose notification is being delivered; null outside notifications.
    UITouchInfo* CurrentTouch() { return current_; }
    /// Whether a touch went down on a touch area (false: it is free for the game).
    bool IsTouchOnUI(int touchId) const;
    /// The topmost touch area under a UI point, or null.
    UITouchArea* HitTest(Vec2 uiPoint) const;
    /// A touch went down on no touch area.
    Event<const UITouchInfo&> onUnhandledPress;

    /// Appends the UI trees marked background (true) or the overlay trees (false).
    void Draw(DrawList& list, bool background);
    /// Moves anchors and re-lays grids; the system calls it every frame, call it after a
    /// change that must show in this frame's hit tests.
    void UpdateLayout();

    void BeginFrame(Scene& scene) override;
    void LateFrame(Scene& scene) override;

private:
    void RefreshScreen();
    void HandleDown(int id, Vec2 screen);
    void HandleMove(int id, Vec2 screen);
    void HandleUp(int id, Vec2 screen);
    void Send(GameObject* target, const std::function<void(class UIEventReceiver&)>& fn);
    UITouchInfo* Find(int id);
    /// Moves a known touch to `screen`, updating its deltas; null for an unknown id.
    UITouchInfo* Track(int id, Vec2 screen);

    Scene& scene_;
    float scale_ = 1;
    int screenW_ = 1280, screenH_ = 720;
    std::vector<UITouchInfo> touches_;
    UITouchInfo* current_ = nullptr;
    long lastInputFrame_ = -1;
};

}  // namespace lb
