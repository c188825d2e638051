/*
 * Runs the three panels of a match: before play, during play and results. The show methods switch
 * panels through SetPanels, which also reports the changes, and Update starts a pending match and
 * refreshes the health bars. ShowPostGame leads to ShowGameStats, which computes and pays the
 * match coins and draws the multiplier that GetMoreCoinEndgame later uses for the video bonus. The
 * Game pointer is looked up on first need, and most labels are optional, so the code tests them
 * before use.
 */
#include "screens/ingame_ui.h"

#include <algorithm>
#include <string>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "control/controller.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "progress/coin_wallet.h"
#include "screens/match_coins.h"
#include "screens/pregame_weapon_choice.h"
#include "screens/screen_buttons.h"
#include "screens/text_table.h"
#include "screens/ui_localize.h"
#include "screens/watch_video_continue.h"
#include "services/game_untils.h"
#include "services/goso.h"

namespace lb {

LB_REGISTER_COMPONENT(IngameUI);

namespace {
constexpr const char* kPlayerRateKey = "PlayerRate";
// The order heal, immortal, freeze is shared with the getter and setter tables and the labels in
// ShowPowerUpCount; changing one means changing them all.
constexpr const char* kBoughtKeys[3] = {"PowerUpHeal", "PowerUpImmortal", "PowerUpFreeze"};
constexpr Color kWinColor = Color::Bytes(255, 234, 0, 255);
constexpr Color kLoseColor = Color::Bytes(200, 200, 200, 255);
constexpr float kLostLineAlpha = 0.5f;

template <class T>
std::vector<T*> ComponentList(const ContentReader& r, const char* key) {
    return r.Has(key) ? r.ComponentsAt<T>(key) : std::vector<T*>{};
}
template <class T>
T* Optional(const ContentReader& r, const char* key) {
    return r.Has(key) ? r.ComponentAt<T>(key) : nullptr;
}
}  // namespace

// 0 is the default; 1, stored by RateNow, keeps the rating dialog from opening with the results.
int IngameUI::PlayerRate() { return Prefs::Of(scene()).GetInt(kPlayerRateKey, 0); }
void IngameUI::SetPlayerRate(int value) { Prefs::Of(scene()).SetInt(kPlayerRateKey, value); }

void IngameUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    panelPregame = r.ObjectAt("panelPregame");
    panelInplay = r.ObjectAt("panelInplay");
    panelPostGame = r.ObjectAt("panelPostGame");
    // Awake and Update use these panels without a null test, so a template has to supply all
    // three.
    if (!panelPregame || !panelInplay || !panelPostGame) r.Fail("panelPregame", "the three panels are required");
    x2CoinButton = r.ObjectAt("x2CoinButton");
    lbCLevel = Optional<UILabel>(r, "lbCLevel");
    lbTime = Optional<UILabel>(r, "lbTime");
    sprLevelProgress = Optional<UISprite>(r, "sprLevelProgress");
    sprHealthBar = ComponentList<UISprite>(r, "sprHealthBar");
    lbName = ComponentList<UILabel>(r, "lbName");
    lbPowerUpCount = ComponentList<UILabel>(r, "lbPowerUpCount");
    // A list may be left out entirely, but a partial one is refused: UpdateHealthBars indexes the
    // bars by slot and relies on there being four.
    if (!sprHealthBar.empty() && sprHealthBar.size() != kSlots) r.Fail("sprHealthBar", "one bar per stickman slot (4)");
    if (!lbName.empty() && lbName.size() != kSlots) r.Fail("lbName", "one name per stickman slot (4)");
    if (!lbPowerUpCount.empty() && lbPowerUpCount.size() != 3)
        r.Fail("lbPowerUpCount", "three labels: heal, immortal, freeze");
    gridPowerUps = Optional<UIGrid>(r, "gridPowerUps");
    lbMissionLevel = Optional<UILabel>(r, "lbMissionLevel");
    lbMissionKill = Optional<UILabel>(r, "lbMissionKill");
    lbMissionDamage = Optional<UILabel>(r, "lbMissionDamage");
    lbMissionHeadshot = Optional<UILabel>(r, "lbMissionHeadshot");
    lbLevelCoin = Optional<UILabel>(r, "lbLevelCoin");
    lbKillCoin = Optional<UILabel>(r, "lbKillCoin");
    lbDamageCoin = Optional<UILabel>(r, "lbDamageCoin");
    lbHeadShotCoin = Optional<UILabel>(r, "lbHeadShotCoin");
    lbWinOrLose = Optional<UILabel>(r, "lbWinOrLose");
    lbTotalCoin = Optional<UILabel>(r, "lbTotalCoin");
    lbCoinVideo = Optional<UILabel>(r, "lbCoinVideo");
    lbGetMulti = Optional<UILabel>(r, "lbGetMulti");
    gridBtn = Optional<UIGrid>(r, "gridBtn");
    RateDialog = r.ObjectAt("RateDialog");
    // One object may carry several tweens, such as scale and alpha; all of them are collected so
    // that the results restart them together.
    for (GameObject* g : r.ObjectsAt("tweenItems"))
        for (Tweener* t : g->GetComponents<Tweener>()) tweenItems.push_back(t);
    // Without a choice component weaponChoice stays null, which ShowPreGame treats as nothing to
    // choose.
    if (GameObject* slot = r.ObjectAt("weaponChoice")) weaponChoice = slot->GetComponent<PregameWeaponChoice>();
    replayButton_ = r.ObjectAt("replayButton");
    menuButton_ = r.ObjectAt("menuButton");
    shareButton_ = r.ObjectAt("shareButton");
    rateButton_ = r.ObjectAt("rateButton");
    rateLaterButton_ = r.ObjectAt("rateLaterButton");
    if (lbTime) {
        timeScaleTween_ = lbTime->gameObject()->GetComponent<TweenScale>();
        timeAlphaTween_ = lbTime->gameObject()->GetComponent<TweenAlpha>();
    }
}

void IngameUI::Awake() {
    BindButton(this, x2CoinButton, [this] { GetMoreCoinEndgame(); });
    BindButton(this, replayButton_, [this] { Replay(); });
    BindButton(this, menuButton_, [this] { ToMenu(); });
    BindButton(this, shareButton_, [this] { ShareGame(); });
    BindButton(this, rateButton_, [this] { RateNow(); });
    BindButton(this, rateLaterButton_, [this] {
        if (RateDialog) RateDialog->SetActive(false);
    });
    // Nothing shows before the controller asks for it.
    for (GameObject* p : {panelPregame, panelInplay, panelPostGame}) p->SetActive(false);
    // A message already on screen is translated again when the language changes. The subscription
    // is keyed by this object and must be removed in OnDestroy, or the callback would reach a
    // destroyed screen.
    PersistenData::OnLanguageChange(scene()).Subscribe(this, [this](int) { RefreshCentre(); });
    GameUI::Awake();
}

void IngameUI::OnDestroy() { PersistenData::OnLanguageChange(scene()).Unsubscribe(this); }

// Panels to be hidden and shown go through the same call, and SetScreenPanel skips those already
// in the wanted state. Moving from pregame to play thus reports two changes: pregame hidden and
// hud shown.
void IngameUI::SetPanels(bool pregame, bool inplay, bool postgame) {
    SetScreenPanel(scene(), panelPregame, "pregame", pregame);
    SetScreenPanel(scene(), panelInplay, "hud", inplay);
    SetScreenPanel(scene(), panelPostGame, "results", postgame);
}

void IngameUI::ShowPreGame() {
    SetPanels(true, false, false);
    if (!game) game = Game::instance(scene());
    // A true result means the weapon choice has taken over the panel, so no automatic start is
    // pending. A missing choice or game also counts as not choosing.
    bool choosing = weaponChoice && game && weaponChoice->ShowSelectWeapon(game->OwnedWeaponIds());
    // The controller finishes setting the match up after this call; the touch comes next frame.
    startPending_ = !choosing;
}

void IngameUI::Update() {
    // The pending start waits until the game accepts a touch and the pregame panel is still
    // active. The flag is cleared before the call, so one ShowPreGame causes at most one automatic
    // start.
    if (startPending_ && game && game->WaitingForTouch() && panelPregame->activeSelf()) {
        startPending_ = false;
        game->TouchToStartGame();
    }
    UpdateHealthBars();
}

void IngameUI::UpdateHealthBars() {
    if (!game || sprHealthBar.empty() || !panelInplay->activeInHierarchy()) return;
    // The loop stops at the shorter of the four slots and the player list; bars beyond the players
    // keep their last fill.
    for (int i = 0; i < kSlots && i < static_cast<int>(game->players.size()); ++i) {
        CharacterInformation* p = game->players[i].Get();
        // An empty slot, a character without health data or a maximum of 0 shows an empty bar, and
        // the last test also prevents a division by zero.
        float fill = 0;
        if (p && p->characterHealth && p->characterHealth->maxHealth > 0)
            fill = p->characterHealth->currentHealth / p->characterHealth->maxHealth;
        sprHealthBar[i]->SetFillAmount(fill);
    }
}

void IngameUI::ShowInplay() { SetPanels(false, true, false); }

void IngameUI::Hide() {
    SetPanels(false, false, false);
    // Dropping the pending start keeps Update from beginning a match after the screen was hidden.
    startPending_ = false;
    GameUI::Hide();
}

// Levels count from 0 in the code and from 1 for the player, so level 0 reads as 1.
void IngameUI::ShowPlayingInfo(int level) { SetLocalized(lbCLevel, "hud.level", {std::to_string(level + 1)}); }

// Stores the message, shows it and replays its tweens from the start, so a new message interrupts
// the effect of the last one. The duration applies to the alpha tween only; the scale tween keeps
// its own.
void IngameUI::ShowTime(const std::string& time, float duration) {
    centreKey_ = time;
    RefreshCentre();
    if (timeAlphaTween_) timeAlphaTween_->duration = duration;
    if (timeScaleTween_) {
        timeScaleTween_->ResetToBeginning();
        timeScaleTween_->PlayForward();
    }
    if (timeAlphaTween_) {
        timeAlphaTween_->ResetToBeginning();
        timeAlphaTween_->PlayForward();
    }
}

void IngameUI::RefreshCentre() {
    if (!lbTime) return;
    // The controller speaks English; a message that is a text of the tables is shown translated.
    const TextTable& t = TextTable::Shared();
    // An empty key means the tables don't know the text, and it is shown as given. centreKey_
    // keeps the untranslated message, so this can run again for any language.
    std::string key = t.KeyOfEnglish(centreKey_);
    lbTime->SetText(key.empty() ? centreKey_ : Tr(scene(), key));
}

void IngameUI::ShowPowerUpCount() {
    KeyValueStore& store = Prefs::Of(scene());
    int (*get[3])(Scene&) = {PersistenData::HealPowerUps, PersistenData::ImmoPowerUps, PersistenData::FreezePowerUps};
    void (*set[3])(Scene&, int) = {PersistenData::SetHealPowerUps, PersistenData::SetImmoPowerUps,
                                   PersistenData::SetFreezePowerUps};
    // Purchases wait under their own keys until they are moved into the stock here. With 2 in
    // stock and 3 bought, the stock becomes 5 and the bought count 0, so the next call adds
    // nothing.
    for (int i = 0; i < 3; ++i) {
        int bought = store.GetInt(kBoughtKeys[i], 0);
        if (bought >= 1) {
            set[i](scene(), get[i](scene()) + bought);
            store.SetInt(kBoughtKeys[i], 0);
        }
    }
    for (int i = 0; i < 3 && i < static_cast<int>(lbPowerUpCount.size()); ++i) {
        int stock = get[i](scene());
        // The label's parent is toggled so that the whole entry disappears at a stock of 0, not
        // just its number.
        GameObject* entry = lbPowerUpCount[i]->gameObject()->Parent();
        if (entry) entry->SetActive(stock != 0);
        if (stock != 0) lbPowerUpCount[i]->SetText("x" + std::to_string(stock));
    }
    // The grid is laid out last, once it is settled which entries are active.
    if (gridPowerUps) gridPowerUps->Reposition();
}

// A total of 0 gives an empty bar instead of a division by zero; 3 of 12 gives 0.25.
void IngameUI::ShowProgress(float amount, float total) { SetLevelProgress(total != 0 ? amount / total : 0.0f); }

void IngameUI::SetLevelProgress(float fill) {
    if (sprLevelProgress) sprLevelProgress->SetFillAmount(fill);
}

void IngameUI::SetSlotColor(int slot, const Color& barColor, const Color& nameColor) {
    // Bars and names are checked separately because either list may be missing from the template.
    // A slot outside the range is ignored.
    if (slot >= 0 && slot < static_cast<int>(sprHealthBar.size())) sprHealthBar[slot]->color = barColor;
    if (slot >= 0 && slot < static_cast<int>(lbName.size())) lbName[slot]->color = nameColor;
}

void IngameUI::ShowPostGame(int level, bool win) {
    SetPanels(false, false, true);
    if (!game) game = Game::instance(scene());
    // The statistics come from the character the player controls. If there is none, info stays
    // null and ShowGameStats counts zero kills, damage and headshots.
    CharacterInformation* info = nullptr;
    if (game && game->playerController) info = game->playerController->info.Get();
    ShowGameStats(info, level, win);
}

// Besides filling the labels, a call in QUICK_PLAY adds the coins to the wallet, so it belongs to
// the end of a match and is no mere refresh. Other modes skip the coins and only get the rating
// dialog and the tweens.
void IngameUI::ShowGameStats(CharacterInformation* info, int level, bool win) {
    if (!game) game = Game::instance(scene());
    if (game && game->playingMode == Game::GameplayMode::QUICK_PLAY) {
        int kills = info ? info->kills : 0;
        float damage = info ? info->damage : 0.0f;
        int headShots = info ? info->headShots : 0;
        MatchCoins c = ComputeMatchCoins(level, win, kills, damage, headShots);
        // A new number makes any video reward still pending from an earlier results screen
        // invalid; GetMoreCoinEndgame compares it.
        ++resultsId_;
        SetLocalized(lbMissionLevel, "results.level", {std::to_string(level + 1)});
        if (lbMissionLevel) lbMissionLevel->color = win ? Color::White() : Color::White().WithAlpha(kLostLineAlpha);
        if (lbLevelCoin) lbLevelCoin->SetText(std::to_string(c.level));
        SetLocalized(lbMissionKill, "results.kills", {std::to_string(kills)});
        if (lbKillCoin) lbKillCoin->SetText(std::to_string(c.kill));
        SetLocalized(lbMissionDamage, "results.damage", {std::to_string(c.damageShown)});
        if (lbDamageCoin) lbDamageCoin->SetText(std::to_string(c.damage));
        SetLocalized(lbMissionHeadshot, "results.headshots", {std::to_string(headShots)});
        if (lbHeadShotCoin) lbHeadShotCoin->SetText(std::to_string(c.headshot));
        // The total is kept in a member because the video callback needs it after this method has
        // returned.
        currentCoinEarned = c.total;
        if (lbTotalCoin) lbTotalCoin->SetText("+" + std::to_string(currentCoinEarned));
        SetLocalized(lbWinOrLose, win ? "results.win" : "results.lose");
        if (lbWinOrLose) lbWinOrLose->color = win ? kWinColor : kLoseColor;
        AddCoins(scene(), currentCoinEarned, CoinReason::Results);
        // The upper bound of Range is exclusive, hence the + 1: the result runs from 4 to 10. With
        // 50 coins earned and a multiplier of 6 the video label shows +300, which is paid on top
        // of the 50 already added.
        currentMultiplier = scene().random.Range(kMinMultiplier, kMaxMultiplier + 1);
        if (lbCoinVideo) lbCoinVideo->SetText("+" + std::to_string(currentCoinEarned * currentMultiplier));
        SetLocalized(lbGetMulti, "results.get_multi", {std::to_string(currentMultiplier)});
        // Each results screen offers its own bonus.
        if (x2CoinButton) x2CoinButton->SetActive(currentCoinEarned > 0);
        // Laid out after the bonus button is switched, so the remaining buttons close up when no
        // coins were earned and the button is hidden.
        if (gridBtn) gridBtn->Reposition();
        MatchReport::Send(scene(), "results",
                          {{"won", win}, {"level", level}, {"coins", currentCoinEarned}, {"multiplier", currentMultiplier}});
    }
    // The dialog returns with later results until RateNow stores 1; the later button merely hides
    // it for this time.
    if (RateDialog) RateDialog->SetActive(PlayerRate() != 1);
    for (Tweener* t : tweenItems) {
        t->ResetToBeginning();
        t->PlayForward();
    }
}

void IngameUI::GetMoreCoinEndgame() {
    // The bonus belongs to this results screen: a reward arriving after the player moved on pays nothing.
    const long shownAt = resultsId_;
    Ref<IngameUI> self(this);
    // Only the first callback pays. The other two are empty, so without a completed video the
    // bonus button stays and can be pressed again.
    GameUntils::Instance(scene())->ShowVideo(
        [self, shownAt] {
            IngameUI* ui = self.Get();
            // Three things must still hold when the reward arrives: the screen exists, no newer
            // results were shown, and the results panel is visible. The id alone isn't enough,
            // since leaving for the menu doesn't change it.
            if (!ui || ui->resultsId_ != shownAt || !ui->panelPostGame->activeInHierarchy()) return;
            AddCoins(ui->scene(), ui->currentCoinEarned * ui->currentMultiplier, CoinReason::VideoBonus);
            if (ui->x2CoinButton) ui->x2CoinButton->SetActive(false);
        },
        {}, {});
}

void IngameUI::Replay() {
    // The banner is switched before the game is looked up, so this happens even if no game is
    // found. ToMenu does the same with hiding it.
    GameUntils::Instance(scene())->ShowBanner();
    if (!game) game = Game::instance(scene());
    if (!game) return;
    // The game is resumed before the new one starts, so a pause in force doesn't carry over into
    // the next match.
    game->ResumeGame();
    game->StartNewGame();
}

void IngameUI::ToMenu() {
    GameUntils::Instance(scene())->HideBanner();
    if (!game) game = Game::instance(scene());
    if (!game) return;
    // The offer to continue has its own panel and is closed separately, or it could stay open over
    // the menu.
    if (game->watchToContinue) game->watchToContinue->HidePanel();
    game->ResumeGame();
    game->LoadMenu(false);
}

void IngameUI::RateNow() {
    if (GOSO* goso = scene().FindObjectOfType<GOSO>()) goso->Rate();
    // The answer is stored whether or not a GOSO object was found, so the dialog stays away from
    // later results in both cases.
    SetPlayerRate(1);
    if (RateDialog) RateDialog->SetActive(false);
}

void IngameUI::ShareGame() {
    // The frame on screen goes along with the store link.
    if (GOSO* goso = scene().FindObjectOfType<GOSO>()) goso->Share();
}

}  // namespace lb
