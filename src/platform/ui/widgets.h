// The UI toolkit's widgets: components on scene objects below a UIRoot.
//
// Space: a reference screen of 1280 x 720 UI units with the origin at its centre and
// y up. A widget's object transform (local position and scale, in UI units) places
// it; the root sits at the origin. The toolkit scales the reference screen uniformly
// to fit the window; on wider or taller windows the visible area grows beyond
// 1280 x 720 and UIAnchor pins widgets to its edges.
//
// Drawing order: roots by depth (background roots behind the world), then panels by
// depth, then widgets by depth, then tree order. Alpha multiplies down the tree.
// Show and hide a widget by activating its object.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace lb {

struct Sprite;
struct UIDrawContext;
class UISystem;

/// Touch notifications: the toolkit calls every receiver on the touched object.
class UIEventReceiver {
public:
    virtual ~UIEventReceiver() = default;
    /// A touch went down (true) or up (false) on this object.
    virtual void OnPress(bool /*pressed*/) {}
    /// A touch that went down here came up here without travelling beyond the drag threshold.
    virtual void OnClick() {}
    /// A touch that went down here moved, by `delta` UI units.
    virtual void OnDrag(Vec2 /*delta*/) {}
    virtual void OnDragStart() {}
    virtual void OnDragEnd() {}
};

/// Anything in the UI with an alpha that its children inherit.
class UIRect : public Component {
public:
    float alpha = 1;
    /// Own alpha times the alpha of every UIRect above it.
    float FinalAlpha() const;
    void Load(const ContentReader& r) override;
};

/// Pivot presets; a widget's pivot is a point of its rectangle, (0, 0) bottom-left, (1, 1) top-right.
Vec2 PivotFromName(const std::string& name, bool& ok);

class UIWidget : public UIRect {
public:
    float width = 100, height = 100;
    Vec2 pivot{0.5f, 0.5f};
    Color color = Color::White();
    /// Multiplies `color`; buttons darken their face through it.
    Color stateTint = Color::White();
    int depth = 0;

    Vec2 Size() const { return {width, height}; }
    void SetSize(float w, float h) {
        width = w;
        height = h;
    }
    /// The rectangle in the object's own space.
    void LocalRect(Vec2& min, Vec2& max) const;
    /// Corners in UI space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> UICorners() const;
    bool Contains(Vec2 uiPoint) const;
    /// color x stateTint with the alpha of the tree.
    Color FinalColor() const;
    /// Sets the size to the natural size of the content (sprites: their pixels, labels: their text).
    virtual void MakePixelPerfect() {}
    /// Appends the widget's drawing.
    virtual void Fill(UIDrawContext& /*ctx*/) {}

    void Load(const ContentReader& r) override;
};

/// Groups widgets for ordering and clipping. Widgets belong to their nearest panel (the root
/// counts as a panel of depth 0).
class UIPanel : public UIRect {
public:
    LB_COMPONENT(UIPanel)
    int depth = 0;
    bool clipping = false;
    Vec2 clipSize{0, 0};  ///< UI units, centred on the object plus clipOffset
    Vec2 clipOffset{0, 0};
    /// The clip rectangle in UI space; false when the panel does not clip.
    bool ClipRect(Vec2& min, Vec2& max) const;
    void Load(const ContentReader& r) override;
};

/// The top of a UI tree.
class UIRoot : public Component {
public:
    LB_COMPONENT(UIRoot)
    /// Drawn behind the world (the arena backdrop); otherwise over it.
    bool background = false;
    int depth = 0;
    void Load(const ContentReader& r) override;
};

/// A picture from the sprite atlas. Sprites with 9-slice borders stretch by their middle.
class UISprite : public UIWidget {
public:
    LB_COMPONENT(UISprite)
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillDirection { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1;  ///< 0..1, used by Filled
    bool invert = false;   ///< fill from the other end (right to left, top to bottom, counter-clockwise)
    bool flipX = false;

    void SetSprite(const std::string& name) { spriteName = name; }
    const Sprite* GetSprite() const;
    /// The sprite's size in pixels (1 pixel = 1 UI unit); zero when it is unknown.
    Vec2 NaturalSize() const;
    void SetFillAmount(float f) { fillAmount = mathf::Clamp01(f); }
    void MakePixelPerfect() override;
    void Fill(UIDrawContext& ctx) override;
    void Load(const ContentReader& r) override;
};

/// A full picture: a backdrop ("bg_0" ... "bg_11") or any sprite, stretched, or cropped /
/// letterboxed to keep its aspect.
class UIPicture : public UIWidget {
public:
    LB_COMPONENT(UIPicture)
    enum class Fit { Stretch = 0, Cover = 1, Contain = 2 };
    std::string picture;
    Fit fit = Fit::Stretch;
    void SetPicture(const std::string& name) { picture = name; }
    Vec2 NaturalSize() const;
    void MakePixelPerfect() override;
    void Fill(UIDrawContext& ctx) override;
    void Load(const ContentReader& r) override;
};

/// Text with colour markup, wrapping and alignment.
class UILabel : public UIWidget {
public:
    LB_COMPONENT(UILabel)
    enum class Alignment { Left = 0, Center = 1, Right = 2 };
    enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };
    enum class Overflow {
        ResizeFreely = 0,   ///< the widget takes the size of the text; no wrapping
        ShrinkContent = 1,  ///< wraps at the width, shrinks the font until it fits
        ClampContent = 2,   ///< wraps at the width, drops lines that do not fit
        ResizeHeight = 3,   ///< wraps at the width, the height follows the text
    };
    enum class Effect { None = 0, Shadow = 1, Outline = 2 };

    std::string text;
    int fontSize = 24;  ///< UI units
    bool bold = false;
    Alignment alignment = Alignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    Overflow overflow = Overflow::ResizeFreely;
    bool supportEncoding = true;  ///< colour markup on
    float spacingY = 0;           ///< extra space between lines, UI units
    int maxLines = 0;             ///< 0: no limit
    Effect effect = Effect::None;
    Color effectColor = Color::Bytes(20, 22, 38, 220);
    float effectDistance = 2;     ///< UI units

    void SetText(const std::string& t) { text = t; }
    const std::string& GetText() const { return text; }

    struct Run {
        std::string text;
        Color color;
        bool marked = false;
        float x = 0, width = 0;  ///< UI units from the line's left
    };
    struct Line {
        std::vector<Run> runs;
        float width = 0;
    };
    /// Lays the text out (and resizes the widget for the resizing overflows).
    void ProcessText();
    const std::vector<Line>& Lines() const { return lines_; }
    /// Size of the laid-out text in UI units.
    Vec2 PrintedSize() const { return printed_; }
    /// The font size after shrinking.
    int FinalFontSize() const { return finalFontSize_; }
    void MakePixelPerfect() override;

    void Fill(UIDrawContext& ctx) override;
    void Load(const ContentReader& r) override;

private:
    void Layout(int size, bool wrap);
    std::vector<Line> lines_;
    Vec2 printed_{0, 0};
    int finalFontSize_ = 0;
    float lineSkip_ = 0, glyphHeight_ = 0;
    // What the layout was made from.
    std::string laidText_;
    int laidSize_ = -1;
    float laidWidth_ = -1, laidHeight_ = -1;
    int laidOverflow_ = -1;
    bool laidBold_ = false, laidEncoding_ = true;
    Color laidColor_;
};

/// Where touches land. The hit rectangle is `size` around `center`, or the rectangle of the
/// widget on the same object when size is zero, or the whole screen with fullScreen.
/// The notifications also go out as events, for code that wires controls up.
class UITouchArea : public Component, public UIEventReceiver {
public:
    LB_COMPONENT(UITouchArea)
    Vec2 size{0, 0};
    Vec2 center{0, 0};
    bool fullScreen = false;
    /// Hit order when no widget sits on the object (higher wins).
    int depth = 0;

    Event<bool> onPress;
    Event<> onClick;
    Event<Vec2> onDrag;
    Event<> onDragStart;
    Event<> onDragEnd;

    bool Contains(const UISystem& ui, Vec2 uiPoint) const;
    int HitDepth() const;

    void OnPress(bool pressed) override { onPress.Invoke(pressed); }
    void OnClick() override { onClick.Invoke(); }
    void OnDrag(Vec2 d) override { onDrag.Invoke(d); }
    void OnDragStart() override { onDragStart.Invoke(); }
    void OnDragEnd() override { onDragEnd.Invoke(); }
    void Load(const ContentReader& r) override;
};

/// Press feedback (the face shrinks a little and darkens) and a click event that respects
/// isEnabled. Needs a UITouchArea on the same object.
class UIButton : public Component, public UIEventReceiver {
public:
    LB_COMPONENT(UIButton)
    GameObject* tweenTarget = nullptr;  ///< what shrinks and darkens; the button's own object by default
    float pressedScale = 0.92f;
    Color pressedTint = Color(0.82f, 0.82f, 0.86f, 1);
    Color disabledTint = Color(0.55f, 0.55f, 0.6f, 0.85f);
    std::string clickSound;  ///< played through the click-sound hook
    Event<> onClick;

    bool IsEnabled() const { return isEnabled_; }
    void SetEnabled(bool on);
    bool IsPressed() const { return pressed_; }

    /// Plays the scene's buttons' click sound; the audio layer installs it.
    static void SetClickSoundHook(Scene& scene, std::function<void(const std::string&)> hook);

    void OnPress(bool pressed) override;
    void OnClick() override;
    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    /// What shrinks and darkens: tweenTarget, or the button's own object before Start sets it.
    GameObject* Target() const;
    void ApplyTint();
    bool isEnabled_ = true;
    bool pressed_ = false;
    Vec3 baseScale_{1, 1, 1};
    float factor_ = 1;
    bool baseKnown_ = false;
};

}  // namespace lb
