// Layout helpers of the UI toolkit: grids, scroll views and anchors.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace lb {

/// Places its active children in rows or columns of fixed cells.
class UIGrid : public Component {
public:
    LB_COMPONENT(UIGrid)
    enum class Arrangement { Horizontal = 0, Vertical = 1 };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 100, cellHeight = 100;
    int maxPerLine = 0;        ///< cells per row (horizontal) or column (vertical); 0: one line
    bool hideInactive = true;  ///< inactive children take no cell
    bool sorted = false;       ///< by object name
    bool centered = true;      ///< the block of cells is centred on the grid's object; else it starts there
    bool repositionNow = false;

    /// Lays the children out now.
    void Reposition();
    void Load(const ContentReader& r) override;
    void Start() override;
    void LateUpdate() override;
};

/// Drags the contents of a clipping panel. The contents are the children of `content`
/// (the first child of the object by default). Dragging beyond the ends meets resistance
/// and springs back; a flick keeps moving and slows down.
class UIScrollView : public Component, public UIEventReceiver {
public:
    LB_COMPONENT(UIScrollView)
    enum class Movement { Horizontal = 0, Vertical = 1, Free = 2 };
    Movement movement = Movement::Vertical;
    GameObject* content = nullptr;
    float momentumDamping = 6;  ///< per second
    float springStrength = 14;  ///< per second
    bool restrictWithinPanel = true;

    /// Moves the contents back to the start: their top-left corner at the view's top-left.
    void ResetPosition();
    /// Moves the contents by a UI delta (restricted to the allowed axes).
    void MoveRelative(Vec2 delta);
    /// Bounds of the contents in the scroll view's space; false when it has none.
    bool ContentBounds(Vec2& min, Vec2& max) const;
    /// The clip rectangle in the scroll view's space.
    bool ViewBounds(Vec2& min, Vec2& max) const;
    bool IsDragging() const { return dragging_; }
    /// Whether a touch at this UI point lands inside the view.
    bool Contains(Vec2 uiPoint) const;

    // Fed by the toolkit for touches that went down inside the view (on it or on a child).
    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;

private:
    Vec2 Restrict(Vec2 delta) const;
    Vec2 Overshoot() const;
    bool dragging_ = false;
    Vec2 velocity_{0, 0};
};

/// Pins its object to a point of the visible screen area, so controls stay in the corners
/// on wide and narrow windows. Optionally stretches the widget on the same object over it.
class UIAnchor : public Component {
public:
    LB_COMPONENT(UIAnchor)
    enum class Side { Center = 0, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
    enum class Stretch { None = 0, Horizontal, Vertical, Both };
    Side side = Side::Center;
    Vec2 offset{0, 0};  ///< UI units from the anchor point
    Stretch stretch = Stretch::None;
    Vec2 stretchPadding{0, 0};  ///< added to the stretched size

    /// Places the object for the current screen.
    void Apply(const UISystem& ui);
    void Load(const ContentReader& r) override;
};

}  // namespace lb
