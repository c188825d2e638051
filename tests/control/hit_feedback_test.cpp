// Damage numbers and camera shakes.
#include <gtest/gtest.h>

#include "combat/camera_shake.h"
#include "combat/camera_shake_controller.h"
#include "combat/show_damage.h"
#include "control_world.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "screens/placeholders.h"

namespace lb::test {
namespace {

// ---------------------------------------------------------------------------
// Damage numbers

struct DamageWorld {
    Scene scene{3};
    Camera* camera = nullptr;
    ShowDamage* display = nullptr;

    DamageWorld() {
        UISystem::Install(scene);
        GameObject* cam = scene.CreateObject("Camera");
        // The camera stands at x = -20 and is turned to look along +x, so world -z lies to the
        // right on the screen.
        cam->transform().SetPosition({-20, 0, 0});
        cam->transform().SetRotation(Quat::Euler(0, 90, 0));
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        // This is half the height of the view, so the screen shows 18 world units from bottom to
        // top.
        camera->orthographicSize = 9;
        display = scene.Instantiate(Content::GetTemplate("ui/damage_display"))->GetComponent<ShowDamage>();
        display->gameMainCamera = camera;
        scene.RunFrames(1);
    }
    // Collects the numbers still showing. Children already being destroyed are left out, so an
    // expired number counts as gone even while it is still listed under the display.
    std::vector<UILabel*> Labels() const {
        std::vector<UILabel*> out;
        for (GameObject* c : display->gameObject()->Children())
            if (!c->IsDestroying())
                if (auto* l = c->GetComponent<UILabel>()) out.push_back(l);
        return out;
    }
};

struct Hit {
    float damage;
    bool headshot;
    const char* shown;
};

TEST(DamageNumbers, RoundHalvesToEvenAndStyleHeadshots) {
    // The ties tell rounding to even from rounding up: 16.5 and 2.5 go down to 16 and 2, while
    // 17.5, 3.5 and 37.5 go up to 18, 4 and 38. 12.49 is no tie and simply goes down.
    const Hit hits[] = {
        {17.5f, true, "18"}, {16.5f, false, "16"}, {2.5f, false, "2"},
        {3.5f, true, "4"},   {37.5f, false, "38"}, {12.49f, false, "12"},
    };
    for (const Hit& h : hits) {
        // Each hit gets a new world, so exactly one label exists and no earlier number can
        // interfere.
        DamageWorld w;
        w.display->OnTakeDamage(h.damage, h.headshot, {0, 0, 0});
        auto labels = w.Labels();
        ASSERT_EQ(labels.size(), 1u);
        UILabel* l = labels[0];
        const std::string& t = l->text;
        ASSERT_GE(t.size(), std::string(h.shown).size());
        // The number is compared as the end of the text, and what precedes it is checked
        // separately: "-18" splits into "-" and "18".
        EXPECT_EQ(t.substr(t.size() - std::string(h.shown).size()), h.shown) << h.damage;
        EXPECT_EQ(t.substr(0, t.size() - std::string(h.shown).size()), "-");  // the template's own text leads
        EXPECT_EQ(l->fontSize, h.headshot ? 50 : 30);
        EXPECT_EQ(l->color, h.headshot ? Color(1, 0.921569f, 0.0156863f, 1) : Color::White());
    }
}

TEST(DamageNumbers, EachHitGetsItsOwnLabelAtTheHeadThatDriftsUpAndGoes) {
    DamageWorld w;
    const Vec3 head{0, 1.5f, -4.5f};  // up and to the right of the screen centre
    w.display->OnTakeDamage(10, false, head);
    w.display->OnTakeDamage(20, true, head);
    auto labels = w.Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NE(labels[0], labels[1]);
    // 720 / 18 = 40 pixels (and UI units at this size) per world unit.
    Vec3 p = labels[0]->transform().LocalPosition();
    EXPECT_NEAR(p.x, 4.5f * 40, 0.6f);
    EXPECT_NEAR(p.y, 1.5f * 40, 0.6f);
    // The second number at the same head steps up out of the first one's way.
    Vec3 q = labels[1]->transform().LocalPosition();
    EXPECT_NEAR(q.y, p.y + w.display->spacing.y, 0.6f);
    auto* drift = labels[0]->gameObject()->GetComponent<TweenPosition>();
    ASSERT_NE(drift, nullptr);
    EXPECT_FLOAT_EQ(drift->duration, 0.75f * w.display->duration);
    EXPECT_NEAR(drift->to.y - drift->from.y, w.display->moveAmount.y, 1e-4f);
    // Only the limit of the sideways drift is checked, whereas the rise above has to match
    // exactly.
    EXPECT_LE(std::fabs(drift->to.x - drift->from.x), w.display->moveAmount.x);
    // The drift fills the first three quarters of the display time, so by now the number has risen
    // by its full amount.
    w.scene.RunSeconds(0.75f * w.display->duration + 0.05f);
    EXPECT_NEAR(labels[1]->transform().LocalPosition().y, q.y + w.display->moveAmount.y, 0.5f);
    // Together with the wait above this makes 1.25 times the display time, so both labels must be
    // gone.
    w.scene.RunSeconds(0.5f * w.display->duration);
    EXPECT_TRUE(w.Labels().empty());
}

TEST(DamageNumbers, StayOverThePlayAndOutOfEachOthersWay) {
    DamageWorld w;
    ShowDamage& d = *w.display;
    // 1280 x 720: the top fifth, the bottom 35 % and 6 % a side hold buttons and controls.
    const float top = 360 - 0.2f * 720 - d.moveAmount.y, bottom = -360 + 0.35f * 720;
    // The origin is the screen centre, so the edges lie at ±640 and ±360. The right limit is 640 -
    // 76.8 = 563.2 and the top limit 360 - 144 = 216, each less the drift, so that a number is
    // still clear of the controls when its movement ends. The bottom limit, -360 + 252 = -108,
    // needs no such allowance because numbers drift upwards.
    const float right = 640 - 0.06f * 1280 - d.moveAmount.x;
    struct Case {
        Vec2 at, expected;
    };
    for (Case c : {Case{{0, 350}, {0, top}}, Case{{-200, -340}, {-200, bottom}}, Case{{700, 0}, {right, 0}},
                   Case{{100, 20}, {100, 20}}}) {
        // Place takes numbers that are already showing into account, so each case starts with an
        // empty display.
        DamageWorld fresh;
        Vec2 p = fresh.display->Place(c.at, 1280, 720);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.at.x << "," << c.at.y;
    }
    // Ten hits on one spot in a burst: no two numbers share a spot while they show.
    std::vector<Vec2> shown;
    for (int i = 0; i < 10; ++i) shown.push_back(d.Place({0, 0}, 1280, 720));
    // Ten numbers form 45 pairs. A pair overlaps only when it is closer than the spacing on both
    // axes at once, and up to two such pairs are accepted.
    int overlaps = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (std::fabs(shown[i].x - shown[j].x) < d.spacing.x && std::fabs(shown[i].y - shown[j].y) < d.spacing.y)
                ++overlaps;
    EXPECT_LE(overlaps, 2);
    // Numbers that make way for each other must still respect the top limit.
    for (const Vec2& p : shown) EXPECT_LE(p.y, top + 0.01f);
    // Once they have faded the spot is free again.
    w.scene.RunSeconds(d.duration + 0.05f);
    Vec2 again = d.Place({0, 0}, 1280, 720);
    EXPECT_NEAR(again.y, 0, 0.01f);
}

TEST(DamageNumbers, PixelsFromTheCentreBecomeUIUnitsOnLargeScreens) {
    DamageWorld w;
    // Twice 1280 x 720 in both directions, so two pixels make one UI unit and (400, -200) becomes
    // (200, -100). The frame that follows runs with the new size before the number is shown.
    Display::Of(w.scene).width = 2560;
    Display::Of(w.scene).height = 1440;
    w.scene.RunFrames(1);
    GameObject* g = w.display->Show(7, false, {400, -200});
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->transform().LocalPosition().x, 200, 1e-3f);
    EXPECT_NEAR(g->transform().LocalPosition().y, -100, 1e-3f);
}

// ---------------------------------------------------------------------------
// The camera's physical kick

/// Switches on the menu's demonstration, however the menu marks it.
template <class M>
void ShowDemonstration(M* menu, bool on) {
    // The branch is chosen at compile time, by whether the menu type has a visualObject member.
    // This has to be a template, since only then is the branch that does not fit the type
    // discarded without being compiled for it.
    if constexpr (requires(M* m) { m->visualObject; }) {
        // A menu whose visualObject is unset uses its own game object, so there is always
        // something to switch.
        if (!menu->visualObject) menu->visualObject = menu->gameObject();
        menu->visualObject->SetActive(on);
    } else {
        menu->gameObject()->SetActive(on);
    }
}

// A physics world with the game camera from its template. One frame runs before the controller is
// looked up, and if none is found both pointers stay null, so a test has to check them before it
// relies on them.
struct ShakeWorld {
    Scene scene{5};
    CameraShakeController* shake = nullptr;
    Rigidbody* rig = nullptr;

    ShakeWorld() {
        scene.AddSystem(std::make_unique<PhysicsWorld>());
        scene.Instantiate(Content::GetTemplate("camera/game_camera"));
        scene.RunFrames(1);
        shake = CameraShakeController::Instance(scene);
        rig = shake ? shake->rig : nullptr;
    }
    /// Velocity after the kick has been applied by the next physics step.
    Vec3 Kick(const Vec3& direction) {
        // The kick is only requested here. The frame is as long as one fixed step, so that the
        // physics can apply the kick before the velocity is read.
        shake->AddShake(direction);
        scene.Frame(scene.time.fixedDeltaTime);
        return rig->Velocity();
    }
};

TEST(CameraKick, UnitDirectionsKickByFiveAlongThePlayPlane) {
    ShakeWorld w;
    ASSERT_NE(w.shake, nullptr);
    ASSERT_NE(w.rig, nullptr);
    Vec3 v = w.Kick({0, -1, 0});
    EXPECT_NEAR(v.y, -5, 1e-3f);
    EXPECT_NEAR(v.x, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST(CameraKick, OutOfPlaneDirectionsKeepTheirLengthButNotTheirDirection) {
    ShakeWorld w;
    // The x part cannot act, but its share of the length is kept: (1, 0, 1) has length 1.414, and
    // all of it goes into z, giving 5 * 1.414 = 7.07.
    Vec3 v = w.Kick({1, 0, 1});
    EXPECT_NEAR(v.x, 0, 1e-5f);
    EXPECT_NEAR(v.z, 5 * std::sqrt(2.0f), 1e-3f);
    // Each kick needs a camera at rest, because one that is already moving takes a weaker kick;
    // hence a new world every time.
    ShakeWorld x;
    EXPECT_NEAR(x.Kick({1, 0, 0}).Magnitude(), 0, 1e-6f);  // along x alone: nothing
    ShakeWorld up;
    EXPECT_NEAR(up.Kick(Vec3::Up() * 4).y, 20, 1e-3f);  // an explosion's kick
}

TEST(CameraKick, AMovingCameraTakesWeakerKicks) {
    ShakeWorld w;
    // Without spring and damping nothing slows the camera, so the speed of 1 set below is still
    // there when the kick arrives.
    w.shake->positionSpring = 0;
    w.shake->positionDamping = 0;
    w.rig->SetVelocity({0, 0, 1});
    w.scene.Frame(w.scene.time.fixedDeltaTime);
    ASSERT_NEAR(w.rig->Velocity().Magnitude(), 1, 1e-4f);
    Vec3 v = w.Kick({0, 1, 0});
    EXPECT_NEAR(v.y, 0.5f, 1e-3f);  // a tenth of the 5 at rest
}

TEST(CameraKick, NoKicksWhileTheMenuDemonstrationShows) {
    ShakeWorld w;
    auto* menu = w.scene.CreateObject("Demo")->AddComponent<MenuVisualEffectController>();
    w.shake->menuVisualEffect = menu;
    ShowDemonstration(menu, true);
    // The suppressed kick leaves the camera at rest, so the next one in the same world can be
    // expected at its full strength of 5.
    EXPECT_NEAR(w.Kick({0, 1, 0}).Magnitude(), 0, 1e-6f);
    ShowDemonstration(menu, false);
    EXPECT_NEAR(w.Kick({0, 1, 0}).y, 5, 1e-3f);
}

TEST(CameraKick, TheSpringBringsTheCameraBackLookingAlongX) {
    ShakeWorld w;
    // Read before the kick, as the reference for both the swing away and the return.
    const Vec3 rest = w.shake->RestPosition();
    w.Kick(Vec3::Up() * 4);
    w.scene.RunSeconds(0.1f);
    EXPECT_GT(w.rig->Position().y - rest.y, 0.2f);
    w.scene.RunSeconds(1.0f);
    EXPECT_NEAR((w.rig->Position() - rest).Magnitude(), 0, 0.02f);
    EXPECT_LT(w.rig->Velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(Vec3::Angle(w.shake->transform().Forward(), Vec3::Right()), 0, 0.05f);
}

TEST(CameraKick, OneControllerPerScene) {
    ShakeWorld w;
    GameObject* second = w.scene.CreateObject("Second");
    second->AddComponent<CameraShakeController>();
    // The frame gives the second controller the chance to give way. Its whole game object must
    // vanish, not just the component.
    w.scene.RunFrames(1);
    EXPECT_EQ(CameraShakeController::Instance(w.scene), w.shake);
    EXPECT_EQ(w.scene.Find("Second"), nullptr);
}

// ---------------------------------------------------------------------------
// The simple jitter

TEST(CameraJitter, ACallerStartsAShortJitterThatReturnsToRest) {
    Scene s;
    // The shake settings are shared through the scene. Clearing the amount first shows that the
    // jitter seen later comes from the caller.
    CameraShake::Of(s).shakeAmount = 0;
    GameObject* cam = s.CreateObject("Cam");
    // A rest position away from the origin shows that the camera returns to where it was and not
    // to zero.
    cam->transform().SetLocalPosition({1, 2, 3});
    cam->AddComponent<CameraShake>();
    s.RunFrames(1);
    s.CreateObject("Shot")->AddComponent<CameraShakeCaller>();
    s.RunFrames(1);  // the caller starts: 0.08 s of jitter with radius 0.1, running down from there
    // One frame has already been taken off: 0.08 - 0.0167 leaves about 0.063 s.
    EXPECT_NEAR(CameraShake::Of(s).shakeDuration, 0.08f - 1.0f / 60, 1e-5f);
    Vec3 off = cam->transform().LocalPosition() - Vec3{1, 2, 3};
    EXPECT_GT(off.Magnitude(), 0);
    EXPECT_LE(off.Magnitude(), 0.1f + 1e-5f);
    // Well past the remaining 0.063 s, so the position must be back exactly, not just nearly.
    s.RunSeconds(0.2f);
    EXPECT_EQ(cam->transform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(CameraShake::Of(s).shakeAmount, 0);
}

}  // namespace
}  // namespace lb::test
