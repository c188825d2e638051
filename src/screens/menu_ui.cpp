/*
 * Links the menu's buttons to play and to the sub-screens it finds in the scene. Load reads the
 * template, Awake binds the buttons and Start looks up the screens, hiding the button of any that
 * is absent. Opening a sub-screen hides the button group, or the whole menu when the two are the
 * same object, and Show brings it back.
 */
#include "screens/menu_ui.h"

#include <string>

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "screens/options_ui.h"
#include "screens/screen_buttons.h"
#include "screens/ui_localize.h"
#include "services/game_untils.h"
#include "services/goad.h"

namespace lb {

LB_REGISTER_COMPONENT(MenuUI);

void MenuUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    // Without an "outmenu" entry the group is this object itself.
    outmenu = r.Has("outmenu") ? r.ObjectAt("outmenu") : gameObject();
    lbLevel = r.Has("lbLevel") ? r.ComponentAt<UILabel>("lbLevel") : nullptr;
    playButton_ = r.ObjectAt("playButton");
    shopButton_ = r.ObjectAt("shopButton");
    missionsButton_ = r.ObjectAt("missionsButton");
    optionsButton_ = r.ObjectAt("optionsButton");
    if (!playButton_) r.Fail("playButton", "missing: the menu needs its play button");
}

void MenuUI::Awake() {
    BindButton(this, playButton_, [this] { PlayGame(); });
    BindButton(this, shopButton_, [this] { OpenShop(); });
    BindButton(this, missionsButton_, [this] { ShowDailyMission(); });
    BindButton(this, optionsButton_, [this] { ShowOptions(); });
    GameUI::Awake();
}

void MenuUI::Start() {
    if (!game) game = Game::instance(scene());
    if (!options) options = scene().FindObjectOfType<OptionsUI>(true);
    for (GameUI* s : scene().FindObjectsOfType<GameUI>(true)) {
        // The first screen with the name wins, and one that was set beforehand is kept.
        if (s->screenName == kShopScreen && !shopItem) shopItem = s;
        if (s->screenName == kMissionsScreen && !achievements) achievements = s;
    }
    if (shopButton_) shopButton_->SetActive(shopItem != nullptr);
    if (missionsButton_) missionsButton_->SetActive(achievements != nullptr);
    if (optionsButton_) optionsButton_->SetActive(options != nullptr);
}

// When the group is the panel itself, GameUI::Show alone brings it back.
void MenuUI::Show() {
    // Coming back from a sub-screen brings the button group back too.
    if (outmenu && outmenu != PanelObject()) outmenu->SetActive(true);
    GameUI::Show();
}

void MenuUI::ShowLevel(int levelNumber) { SetLocalized(lbLevel, "menu.level", {std::to_string(levelNumber)}); }

void MenuUI::PlayGame() {
    GameUntils* ads = GameUntils::Instance(scene());
    ads->ShowBanner();
    // At most one interstitial per TimeShowAd seconds: players hate one on every tap.
    GOAD* goad = scene().FindObjectOfType<GOAD>();
    // Without a GOAD in the scene nothing limits the interstitial, and each tap on Play asks for
    // one.
    if (!goad || goad->ShowInterstial()) ads->ShowInter();
    if (Game* g = game ? game : Game::instance(scene())) g->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
}

// A null screen returns before anything is hidden, so the menu can't vanish with nothing to
// replace it.
void MenuUI::OpenSubScreen(GameUI* screen) {
    if (!screen) return;
    if (outmenu == PanelObject()) Hide();
    else if (outmenu) outmenu->SetActive(false);
    screen->OpenFromMenu();
}

void MenuUI::OpenShop() { OpenSubScreen(shopItem); }
void MenuUI::ShowDailyMission() { OpenSubScreen(achievements); }

// Hides the menu as OpenSubScreen does, but opens through ClickShow so that the options' scale
// tween plays.
void MenuUI::ShowOptions() {
    if (!options) return;
    if (outmenu == PanelObject()) Hide();
    else if (outmenu) outmenu->SetActive(false);
    options->ClickShow();
}

}  // namespace lb
