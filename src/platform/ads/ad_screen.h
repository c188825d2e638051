// Where the simulated ad networks show their house ads, and the clock their events
// run on. One per scene, shared by both networks so that only one full-screen ad
// is ever up and events keep one order.
//
// A full-screen card covers the game: while it is up the scene's time scale is held
// at 0 exactly as the pause button holds it (a time scale written meanwhile, such as
// the end of a slow motion, is what comes back afterwards), keys and pads read as
// released, and a full-screen touch area on top keeps touches from the game. No
// pause panel is shown: nothing in the game learns of the hold except through time.
//
// Card timings run on real time (the game clock is held): an interstitial or
// app-open card gets its close button after 2 s; a rewarded card shows a 5 s
// countdown bar and a close button from the start, and earns its reward when the
// countdown ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/core/object.h"
#include "platform/core/scene_system.h"

namespace lb {

class Scene;
class GameObject;
class UISprite;
class UILabel;
class UIPicture;

class AdScreen : public SceneSystem {
public:
    static constexpr float kInterstitialCloseDelay = 2.0f;
    static constexpr float kRewardSeconds = 5.0f;
    /// A simulated viewer presses close this long after it may (watch: after the reward).
    static constexpr float kViewerReaction = 0.5f;
    static constexpr float kSkipViewerAt = 2.0f;
    static constexpr float kCloseViewerAt = 0.5f;

    AdScreen(Scene& scene, AdViewer viewer);
    ~AdScreen() override;
    static AdScreen* Of(Scene& scene);

    /// Runs `fn` from the frame loop once `delay` real seconds have passed (0: next frame).
    void Post(double delay, std::function<void()> fn);
    double Now() const;

    struct Card {
        AdFormat format = AdFormat::Interstitial;
        std::function<void()> onReward;           ///< rewarded: the countdown ran out
        std::function<void(bool earned)> onClose; ///< the card went away
    };
    /// Puts a full-screen card up; false when one is already up.
    bool ShowCard(Card card);
    bool CardUp() const { return card_.has; }
    AdFormat CardFormat() const { return card_.format; }
    /// Real seconds the current card has been up.
    double CardSeconds() const;
    bool CloseAvailable() const;
    /// The close button (or a test's press of it); ignored while it is not shown.
    void PressClose();

    void ShowBanner(bool visible);
    bool BannerVisible() const { return bannerVisible_; }

    AdViewer Viewer() const { return viewer_; }
    void SetViewer(AdViewer v) { viewer_ = v; }

    void BeginFrame(Scene& scene) override;
    void LateFrame(Scene& scene) override;

private:
    struct Pending {
        double due;
        long seq;
        std::function<void()> fn;
    };
    struct CardState {
        bool has = false;
        AdFormat format = AdFormat::Interstitial;
        double shownAt = 0;
        bool earned = false;
        bool closeRequested = false;
        std::function<void()> onReward;
        std::function<void(bool)> onClose;
        Ref<GameObject> ui;
        Ref<UISprite> bar;
        Ref<UILabel> countdown;
        Ref<GameObject> countdownGroup, closeButton;
    };
    void AdvanceCard();
    void CloseCard();
    void BuildCardUi();
    void UpdateCardUi();
    double ViewerCloseAt() const;
    void HoldClock();
    void ReleaseClock();

    Scene& scene_;
    AdViewer viewer_;
    std::vector<Pending> queue_;
    long seq_ = 0;
    CardState card_;
    float heldScale_ = 1;
    bool bannerVisible_ = false;
    Ref<GameObject> banner_;
    size_t nextPromo_ = 0;
};

}  // namespace lb
