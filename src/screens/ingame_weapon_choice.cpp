/*
 * Builds one choice per owned weapon and draws a random pool weapon for the video trial. The
 * pool's records are read once and then kept, so the raw pointers given to the choices and held in
 * showingFreeWeapon stay valid as long as this component lives. ShowSelectWeapon fills the panel
 * first; the start button and a rewarded video then both end in StartPlayGame, which acts only
 * while the game waits for a touch.
 */
#include "screens/ingame_weapon_choice.h"

#include "combat/weapon.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/select_weapon_prefab.h"
#include "screens/screen_buttons.h"
#include "screens/shop_support.h"
#include "screens/text_table.h"
#include "screens/weapon_records.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(IngameWeaponChoice);

// The scroll view, the tween and the trial sprite are optional and stay null when the template
// leaves them out, so later code tests them. The panel, the grid and the choice template are used
// untested because their absence is reported here.
void IngameWeaponChoice::Load(const ContentReader& r) {
    panelSelectWeapon = r.ObjectAt("panelSelectWeapon");
    if (!panelSelectWeapon) r.Fail("panelSelectWeapon", "missing: the weapon-choice panel");
    scrView = r.Has("scrView") ? r.ComponentAt<UIScrollView>("scrView") : nullptr;
    grid = r.ComponentAt<UIGrid>("grid");
    if (!grid) r.Fail("grid", "missing: the grid of choices");
    selectWeaponPrefab = r.TemplateRef("selectWeaponPrefab");
    if (!selectWeaponPrefab) r.Fail("selectWeaponPrefab", "missing: the template of one choice");
    selectWeaponTweener = r.Has("selectWeaponTweener") ? r.ComponentAt<TweenScale>("selectWeaponTweener") : nullptr;
    sprWeapon = r.Has("sprWeapon") ? r.ComponentAt<UISprite>("sprWeapon") : nullptr;
    BindButton(this, r.ObjectAt("startButton"), [this] { StartPlayGame(); });
    BindButton(this, r.ObjectAt("freeTrialButton"), [this] { TryFreeWeaponAndStart(); });
}

void IngameWeaponChoice::Start() { TheGame(); }

// Looked up on demand, so a call that arrives before Start still finds the game; a null result is
// tried again at the next call.
Game* IngameWeaponChoice::TheGame() {
    if (!game) game = Game::instance(scene());
    return game;
}

// The flag marks the read, not the list's size, so an empty pool is not read twice. While there is
// no game the flag stays false and a later call tries again.
const std::vector<std::unique_ptr<Weapon>>& IngameWeaponChoice::Records() {
    if (!recordsRead_ && TheGame()) {
        records_ = WeaponRecords(game->weaponPool);
        recordsRead_ = true;
    }
    return records_;
}

// The id list passed in is ignored: ownership comes from the stored weapon levels.
bool IngameWeaponChoice::ShowSelectWeapon(const std::vector<int>&) {
    const bool any = LoadOwnedWeaponList();
    panelSelectWeapon->SetActive(any);
    if (any) {
        ShowTryFreeWeapon();
        if (selectWeaponTweener) {
            selectWeaponTweener->ResetToBeginning();
            selectWeaponTweener->PlayForward();
        }
    }
    // Nothing to choose: the in-game screen starts play at once.
    return any;
}

bool IngameWeaponChoice::LoadOwnedWeaponList() {
    std::vector<const Weapon*> owned;
    // A stored level of 0 already counts as owned; only a negative level leaves the weapon out.
    for (auto& w : Records())
        if (PersistenData::GetWeaponLevel(scene(), w->id) >= 0) owned.push_back(w.get());
    if (owned.empty()) return false;
    ClearList();
    auto add = [&](const Weapon* w) {
        GameObject* g = scene().Instantiate(*selectWeaponPrefab, Vec3::Zero(), Quat::Identity(), grid->gameObject());
        g->transform().SetLocalPosition(Vec3::Zero());
        if (auto* choice = g->GetComponent<SelectWeaponPrefab>()) {
            choice->SetItem(w, this);
            currentListing.push_back(choice);
        }
    };
    // The null entry is the "No Weapon" choice, so two owned weapons give three entries in the
    // grid.
    add(nullptr);
    for (const Weapon* w : owned) add(w);
    grid->Reposition();
    // The grid is laid out now and once more after kResetDelay, when the scroll view is reset as
    // well.
    Invoke([this] { ResetPositionList(); }, kResetDelay);
    return true;
}

void IngameWeaponChoice::ResetPositionList() {
    if (scrView) scrView->ResetPosition();
    grid->Reposition();
}

// Entries that are null or already being destroyed are skipped. Emptying the list afterwards keeps
// UseWeapon from reaching choices that are gone.
void IngameWeaponChoice::ClearList() {
    for (SelectWeaponPrefab* c : currentListing) {
        if (!c || c->IsDestroying()) continue;
        c->gameObject()->SetActive(false);  // out of the layout before it is gone
        scene().Destroy(c->gameObject());
    }
    currentListing.clear();
}

void IngameWeaponChoice::StartPlayGame() {
    // One start per pre-game, however many taps or rewards arrive.
    if (!TheGame() || !game->WaitingForTouch()) return;
    game->TouchToStartGame();
    ClearList();
}

void IngameWeaponChoice::UseWeapon(int weaponID) {
    PersistenData::UseWeapon(scene(), weaponID);
    // Every choice is refreshed, not just the tapped one, because the one chosen before must lose
    // its light.
    for (SelectWeaponPrefab* c : currentListing) c->ShowUsing();
}

void IngameWeaponChoice::ShowTryFreeWeapon() {
    if (!TheGame()) return;
    // Clears the trial of an earlier match; only the video's reward sets an id again.
    game->FreePlayingWeaponID = -1;
    const auto& pool = Records();
    if (pool.empty()) return;
    showingFreeWeapon = pool[static_cast<size_t>(scene().random.Range(0, static_cast<int>(pool.size())))].get();
    if (sprWeapon) {
        sprWeapon->SetSprite(showingFreeWeapon->sprName);
        sprWeapon->MakePixelPerfect();
    }
}

void IngameWeaponChoice::TryFreeWeaponAndStart() {
    if (!showingFreeWeapon || !TheGame() || !game->WaitingForTouch()) return;
    // The reward can arrive long after the tap, so the callback keeps a Ref and a copy of the id,
    // and checks the component and the waiting state again before it acts.
    Ref<IngameWeaponChoice> self(this);
    const int id = showingFreeWeapon->id;
    // The prepared action runs only for a watched video; no video or a skipped one changes nothing.
    GameUntils::Instance(scene())->ShowVideo(
        [self, id] {
            IngameWeaponChoice* c = self.Get();
            if (!c || !c->TheGame() || !c->game->WaitingForTouch()) return;
            // Set before the start, so the trial weapon is already known when the game leaves its
            // waiting state.
            c->game->FreePlayingWeaponID = id;
            c->StartPlayGame();
        },
        nullptr, nullptr);
}

}  // namespace lb
