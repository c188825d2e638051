// The revive offer: a 10-second countdown with a bar and the seconds left, a button
// to watch a reward video and be revived, and after 5 s a button to decline.
// Declining or running out loses the match.
//
// The countdown runs on game time, so it holds while the game is paused or a
// full-screen ad holds the clock. A reward that arrives after the offer closed
// (declined, timed out, or a new match) revives nobody.
#pragma once

#include "screens/game_ui.h"

namespace lb {

class Game;
class TweenScale;
class UILabel;
class UISprite;

class WatchVideoContinue : public GameUI {
public:
    LB_COMPONENT(WatchVideoContinue)
    static constexpr float kCountSeconds = 10;
    static constexpr float kDeclineAfter = 5;  ///< seconds left when the decline button appears
    static constexpr float kBarUnitsPerSecond = 36;

    Game* ingame = nullptr;
    GameObject* panel = nullptr;
    GameObject* nothanksbutton = nullptr;
    UISprite* sprBar = nullptr;
    UILabel* lbTimeCount = nullptr;
    float timeToCount = kCountSeconds;
    bool counting = false;

    virtual void ShowPanel();
    virtual void HidePanel();
    void WatchAdsToRevive();
    void NoThanks();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Tick(float dt);
    TweenScale* popTween_ = nullptr;
    GameObject* watchButton_ = nullptr;
    long offerId_ = 0;  ///< counts offers, so a late reward finds out it is stale
};

}  // namespace lb
