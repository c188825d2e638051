/*
 * Drives taps, drags and releases through the input system and checks which control hears them.
 * Most tests place buttons in a UIWorld, inject touches in UI units and read the counts from a
 * Probe. Injected events take effect when the scene runs a frame, so each step is followed by
 * Frame. The later tests cover the mapping from screen to UI units, anchors and buttons. UI
 * coordinates have their origin at the screen centre with y pointing up.
 */
#include <gtest/gtest.h>

#include "ui_world.h"

namespace lb::test {
namespace {

TEST(UITouch, TapPressesReleasesAndClicks) {
    UIWorld w;
    Probe p;
    p.Attach(w.Button("Play", {100, 50}, {200, 80}));
    w.Tap({150, 60});
    EXPECT_EQ(p.presses, 1);
    EXPECT_EQ(p.releases, 1);
    EXPECT_EQ(p.clicks, 1);
}

TEST(UITouch, ATouchThatTravelledBeyondTheDragThresholdMakesNoClick) {
    UIWorld w;
    Probe p;
    p.Attach(w.Button("Tile", {0, 0}, {400, 400}));
    const float t = UISystem::kDragThreshold;
    // Within the threshold (and back): still a click.
    w.Down({0, 0});
    w.Frame();
    // Stays at nine tenths of the threshold, so the release still counts as a click.
    w.Move({t * 0.9f, 0});
    w.Frame();
    w.Up({t * 0.9f, 0});
    w.Frame();
    EXPECT_EQ(p.clicks, 1);
    // Beyond it: dragged, released over the same control, no click.
    w.Down({0, 0});
    w.Frame();
    w.Move({t + 2, 0});
    w.Frame();
    w.Up({t + 2, 0});
    w.Frame();
    EXPECT_EQ(p.clicks, 1);
    EXPECT_EQ(p.releases, 2);
    // The sum covers both gestures. With a threshold of 10 it would be 9 + 12 = 21.
    EXPECT_NEAR(p.dragged.x, 0.9f * t + (t + 2), 0.01f);  // every move is a drag, the release is not
}

TEST(UITouch, ReleasingOutsideTheControlIsNoClickUnlessItAsksForAlways) {
    UIWorld w;
    Probe p;
    UITouchArea* area = w.Button("Btn", {0, 0}, {100, 100});
    p.Attach(area);
    // The touch is current only while its event is being delivered, so the setting is made inside
    // the press handler.
    area->onPress.Subscribe(&w, [&](bool down) {
        if (down && w.ui->CurrentTouch()) w.ui->CurrentTouch()->clickNotification = ClickNotification::Always;
    });
    w.Down({0, 0});
    w.Frame();
    // The button spans x -50 to 50, so 300 is well outside. The release is still reported, but no
    // click is, even with Always set.
    w.Up({300, 0});
    w.Frame();
    EXPECT_EQ(p.clicks, 0);  // not over the control any more
    EXPECT_EQ(p.releases, 1);
}

TEST(UITouch, TheTopmostControlTakesTheTouch) {
    UIWorld w;
    Probe back, front, panelTop;
    back.Attach(w.Button("Back", {0, 0}, {300, 300}, 5));
    front.Attach(w.Button("Front", {0, 0}, {100, 100}, 9));
    w.Tap({0, 0});
    // x 120 is outside Front, which ends at 50, but inside Back, which ends at 150.
    w.Tap({120, 0});
    EXPECT_EQ(front.clicks, 1);
    EXPECT_EQ(back.clicks, 1);
    // A panel of higher depth beats widget depth below it.
    GameObject* popup = w.Object("Popup", {0, 0});
    popup->AddComponent<UIPanel>()->depth = 3;
    // The button's own depth is 0 against Front's 9, so only the panel's depth can make it win.
    panelTop.Attach(w.Button("Ok", {0, 0}, {100, 100}, 0, popup));
    w.Tap({0, 0});
    EXPECT_EQ(panelTop.clicks, 1);
    EXPECT_EQ(front.clicks, 1);
}

TEST(UITouch, HiddenControlsTakeNoTouchesButHearTheirRelease) {
    UIWorld w;
    Probe p;
    UITouchArea* area = w.Button("Btn", {0, 0}, {100, 100});
    p.Attach(area);
    w.Down({0, 0});
    w.Frame();
    // Hides the control while the finger is still down, so the release arrives at an inactive
    // object.
    area->gameObject()->SetActive(false);
    w.Up({0, 0});
    w.Frame();
    EXPECT_EQ(p.releases, 1);  // nothing stays pressed
    EXPECT_EQ(p.clicks, 0);
    w.Tap({0, 0});
    // Still the one press from before: the tap on the hidden control added none.
    EXPECT_EQ(p.presses, 1);
}

TEST(UITouch, ClippedChildrenCannotBeTouchedOutsideTheirPanel) {
    UIWorld w;
    GameObject* view = w.Object("View", {0, 0});
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = true;
    panel->clipSize = {200, 200};
    Probe p;
    // The panel shows x -100 to 100, which leaves 50 to 100 of the item touchable. The tap at 120
    // hits the item's rectangle but not the visible part, and the one at 70 hits both.
    p.Attach(w.Button("Item", {100, 0}, {100, 100}, 0, view));  // spans x 50..150, half outside
    w.Tap({120, 0});
    EXPECT_EQ(p.clicks, 0);
    w.Tap({70, 0});
    EXPECT_EQ(p.clicks, 1);
}

TEST(UITouch, EachFingerIsItsOwnTouchAndTheMouseIsOneMore) {
    UIWorld w;
    Probe a, b;
    UITouchArea* left = w.Button("A", {-300, 0}, {100, 100});
    UITouchArea* right = w.Button("B", {300, 0}, {100, 100});
    a.Attach(left);
    b.Attach(right);
    std::vector<int> ids;
    for (UITouchArea* area : {left, right})
        area->onPress.Subscribe(&w, [&](bool down) {
            if (down) ids.push_back(w.ui->CurrentTouch()->id);
        });
    // Two fingers down in the same frame, one on each control.
    w.Down({-300, 0}, 11);
    w.Down({300, 0}, 22);
    w.Frame();
    w.Up({-300, 0}, 11);
    w.Up({300, 0}, 22);
    w.Frame();
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 1);
    // The device's finger numbers 11 and 22 become touch ids 0 and 1, in order of arrival. The
    // mouse has the id -1, checked below.
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    w.input->InjectMouse(TouchEvent::Type::Down, w.Raster({300, 0}));
    w.Frame();
    w.input->InjectMouse(TouchEvent::Type::Up, w.Raster({300, 0}));
    w.Frame();
    EXPECT_EQ(b.clicks, 2);
    EXPECT_EQ(ids.back(), -1);
}

TEST(UITouch, ScreenMappingScalesTheReferenceScreenUniformly) {
    UIWorld wide(2560, 1440);
    // 1440 / 720 = 2, so screen x 1920 lies (1920 - 1280) / 2 = 320 units right of the centre.
    EXPECT_FLOAT_EQ(wide.ui->Scale(), 2.0f);
    Vec2 p = wide.ui->ScreenToUI({1920, 720});
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 0);
    // An extra-wide phone keeps the height and shows more on the sides.
    UIWorld phone(2340, 1080);
    Vec2 mn, mx;
    phone.ui->VisibleRect(mn, mx);
    EXPECT_FLOAT_EQ(mx.y, 360);
    // The scale is 1080 / 720 = 1.5, so half the width is 2340 / 1.5 / 2 = 780 units.
    EXPECT_FLOAT_EQ(mx.x, 780);
}

TEST(UITouch, AnchorsFollowTheVisibleEdges) {
    UIWorld phone(2340, 1080);
    GameObject* stick = phone.Object("Stick", {0, 0});
    auto* a = stick->AddComponent<UIAnchor>();
    a->side = UIAnchor::Side::BottomLeft;
    a->offset = {190, 175};
    // The anchor moves its object during the frame, so the position is read only afterwards.
    phone.Frame();
    EXPECT_FLOAT_EQ(stick->transform().Position().x, -780 + 190);
    EXPECT_FLOAT_EQ(stick->transform().Position().y, -360 + 175);
}

TEST(UITouch, ButtonsIgnoreTouchesWhileDisabledAndWorkWhilePaused) {
    UIWorld w;
    UITouchArea* area = w.Button("Btn", {0, 0}, {100, 100});
    auto* b = area->gameObject()->AddComponent<UIButton>();
    int clicks = 0;
    b->onClick.Subscribe(&w, [&] { ++clicks; });
    w.Frame();
    // With game time stopped, the tap must still reach onClick.
    w.scene.time.timeScale = 0;
    w.Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    w.Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    // A disabled button must also look darker, which shows in the red channel of its sprite.
    EXPECT_LT(area->gameObject()->GetComponent<UISprite>()->FinalColor().r, 0.7f);
}

}  // namespace
}  // namespace lb::test
