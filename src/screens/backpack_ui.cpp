/*
 * Runs the weapon row used during play. The buttons are fixed scene objects, and backPackWeapons
 * decides which of them are active. InitBackPack fills that list; a tap on an item leads to
 * EquipWeapon, which takes the id out, refreshes the buttons and asks the game to spawn the
 * weapon. Hiding works on two levels: content_ follows the state of the match, backPackGroup
 * whether any button is left to show.
 */
#include "screens/backpack_ui.h"

#include <algorithm>

#include "body/character_information.h"
#include "control/controller.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/screen_buttons.h"
#include "screens/shop_support.h"
#include "screens/text_table.h"

namespace lb {

LB_REGISTER_COMPONENT(BackpackUI);
LB_REGISTER_COMPONENT(BackPackItemPrefab);

void BackpackUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    backpackTweener = r.Has("backpackTweener") ? r.ComponentAt<TweenAlpha>("backpackTweener") : nullptr;
    backpackGrid = r.Has("backpackGrid") ? r.ComponentAt<UIGrid>("backpackGrid") : nullptr;
    backPackGroup = r.ObjectAt("backPackGroup");
    // Required because SetBackPackButtons uses it without a null test, unlike the optional
    // tweener, grid, guide and content.
    if (!backPackGroup) r.Fail("backPackGroup", "missing: the backpack button and its content");
    lbGuide = r.Has("lbGuide") ? r.ComponentAt<UILabel>("lbGuide") : nullptr;
    listItems = r.ComponentsAt<BackPackItemPrefab>("listItems");
    content_ = r.Has("content") ? r.ObjectAt("content") : nullptr;
    // Items need this pointer to see whether the row is open; one left out of listItems keeps null
    // and ignores taps.
    for (BackPackItemPrefab* item : listItems) item->backpack = this;
    BindButton(this, r.ObjectAt("backpackButton"), [this] { ClickBackPack(); });
}

void BackpackUI::Awake() {
    GameUI::Awake();
    // With the list empty, the SetBackPackButtons call below hides the whole group until
    // InitBackPack supplies weapons.
    backPackWeapons.clear();
    if (backpackTweener) {
        backpackTweener->ResetToBeginning();
        backpackTweener->Sample(0);
    }
    if (lbGuide) lbGuide->gameObject()->SetActive(false);
    SetBackPackButtons();
}

void BackpackUI::Start() {
    if (!game) game = Game::instance(scene());
}

bool BackpackUI::InPlay() const {
    // A stopped clock counts as out of play, so the content also hides while timeScale is 0.
    return game && !game->InMenu() && !game->MatchOver() && !game->WaitingForTouch() && scene().time.timeScale > 0;
}

void BackpackUI::LateUpdate() {
    if (content_ && content_->activeSelf() != InPlay()) content_->SetActive(InPlay());
}

void BackpackUI::InitBackPack(const std::vector<int>& weapons) {
    backPackWeapons = weapons;
    SetBackPackButtons();
}

void BackpackUI::SetBackPackButtons() {
    bool any = false;
    for (BackPackItemPrefab* item : listItems) {
        // Ids without a button are ignored and do not keep the group visible. With weapons {1, 4}
        // and buttons 1, 2 and 3, only button 1 shows.
        bool on = std::find(backPackWeapons.begin(), backPackWeapons.end(), item->id) != backPackWeapons.end();
        item->gameObject()->SetActive(on);
        any = any || on;
    }
    // Runs after the loop so that the grid sees the final active states.
    if (backpackGrid) backpackGrid->Reposition();
    backPackGroup->SetActive(any);
}

void BackpackUI::ClickBackPack() {
    if (show) HideBackPack();
    else ShowBackPack();
}

void BackpackUI::ShowBackPack() {
    show = true;
    if (backpackTweener) backpackTweener->PlayForward();
    if (lbGuide) lbGuide->gameObject()->SetActive(true);
}

void BackpackUI::HideBackPack() {
    show = false;
    if (backpackTweener) backpackTweener->PlayReverse();
    if (lbGuide) lbGuide->gameObject()->SetActive(false);
}

void BackpackUI::EquipWeapon(int id) {
    if (!game) game = Game::instance(scene());
    if (!game || !game->playerController) return;
    CharacterInformation* player = game->playerController->info.Get();
    // Tested before the id is erased, so a tap while the player is frozen or absent leaves the
    // weapon in the backpack.
    if (!player || player->freeze) return;
    std::erase(backPackWeapons, id);
    SetBackPackButtons();
    const int level = PersistenData::GetWeaponLevel(scene(), id);
    if (game->SpawnWeapon(id, player, Vec3::Zero(), true, level))
        MatchReport::Send(scene(), "equip_weapon", {{"id", id}, {"level", level}, {"source", "backpack"}});
    // This is a toggle: it closes the row because item taps get through only while show is true. A
    // call made with the row closed would open it.
    ClickBackPack();
}

void BackPackItemPrefab::Load(const ContentReader& r) {
    id = r.RequireInt("id");
    BindButton(this, gameObject(), [this] { ClickThisItem(); });
}

// A closed backpack is see-through, not gone: its buttons only answer while it is open.
void BackPackItemPrefab::ClickThisItem() {
    if (backpack && backpack->show) backpack->EquipWeapon(id);
}

}  // namespace lb
