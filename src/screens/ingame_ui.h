// The in-game screen: the pre-game panel, the heads-up display during play
// (level caption, level progress, a health bar and name per stickman slot, the
// three power-up stocks, the centre message) and the results with their coins,
// the video bonus, the rating prompt, Share, Replay and Menu.
//
// The pre-game panel hands over to the weapon-choice slot (see
// pregame_weapon_choice.h); with nothing to choose play starts at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "screens/game_ui.h"

namespace lb {

class CharacterInformation;
class Game;
class PregameWeaponChoice;
class TweenAlpha;
class TweenScale;
class Tweener;
class UIGrid;
class UILabel;
class UISprite;

class IngameUI : public GameUI {
public:
    LB_COMPONENT(IngameUI)
    static constexpr int kSlots = 4;
    static constexpr int kMinMultiplier = 4;
    static constexpr int kMaxMultiplier = 10;  ///< inclusive

    Game* game = nullptr;
    GameObject* panelPregame = nullptr;
    GameObject* panelInplay = nullptr;
    GameObject* panelPostGame = nullptr;
    GameObject* x2CoinButton = nullptr;
    UILabel* lbCLevel = nullptr;
    UILabel* lbTime = nullptr;
    UISprite* sprLevelProgress = nullptr;
    std::vector<UISprite*> sprHealthBar;
    std::vector<UILabel*> lbName;
    std::vector<UILabel*> lbPowerUpCount;
    UIGrid* gridPowerUps = nullptr;
    UILabel* lbMissionLevel = nullptr;
    UILabel* lbMissionKill = nullptr;
    UILabel* lbMissionDamage = nullptr;
    UILabel* lbMissionHeadshot = nullptr;
    UILabel* lbLevelCoin = nullptr;
    UILabel* lbKillCoin = nullptr;
    UILabel* lbDamageCoin = nullptr;
    UILabel* lbHeadShotCoin = nullptr;
    UILabel* lbWinOrLose = nullptr;
    UILabel* lbTotalCoin = nullptr;
    UILabel* lbCoinVideo = nullptr;
    UILabel* lbGetMulti = nullptr;
    UIGrid* gridBtn = nullptr;
    GameObject* RateDialog = nullptr;
    std::vector<Tweener*> tweenItems;
    PregameWeaponChoice* weaponChoice = nullptr;
    int currentCoinEarned = 0;
    int currentMultiplier = 0;

    int PlayerRate();
    void SetPlayerRate(int value);

    // Display operations.
    void ShowPreGame();
    void ShowInplay();
    void ShowPlayingInfo(int level);
    void ShowTime(const std::string& time, float duration);
    void ShowPowerUpCount();
    void ShowProgress(float amount, float total);
    void SetLevelProgress(float fill);
    void SetSlotColor(int slot, const Color& barColor, const Color& nameColor);
    void ShowPostGame(int level, bool win);
    void ShowGameStats(CharacterInformation* info, int level, bool win);

    // Buttons of the results.
    void GetMoreCoinEndgame();
    void Replay();
    void ToMenu();
    void RateNow();
    void ShareGame();

    /// The centre message as shown (translated); empty when cleared.
    const std::string& CentreText() const { return centreKey_; }

    void Load(const ContentReader& r) override;
    void Hide() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetPanels(bool pregame, bool inplay, bool postgame);
    void RefreshCentre();
    void UpdateHealthBars();
    bool startPending_ = false;
    long resultsId_ = 0;  ///< counts results screens, so a late video reward finds its own
    std::string centreKey_;  ///< the English text (or its text key) of the centre message
    TweenScale* timeScaleTween_ = nullptr;
    TweenAlpha* timeAlphaTween_ = nullptr;
    GameObject* replayButton_ = nullptr;
    GameObject* menuButton_ = nullptr;
    GameObject* shareButton_ = nullptr;
    GameObject* rateButton_ = nullptr;
    GameObject* rateLaterButton_ = nullptr;
};

}  // namespace lb
