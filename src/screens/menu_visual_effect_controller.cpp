/*
 * Stages the fight behind the menu. Awake marks the stickmen as demonstration players and gives
 * them a Ref back to this controller, and Start adds the covering screens to topPanel. Each Show
 * then places, dresses and unfreezes the stickmen anew, and Hide freezes them and switches the
 * whole scene off.
 */
#include "screens/menu_visual_effect_controller.h"

#include <string>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "control/ai_controller.h"
#include "match/game.h"
#include "match/map.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/tween.h"
#include "progress/storage.h"
#include "screens/game_ui.h"

namespace lb {

LB_REGISTER_COMPONENT(MenuVisualEffectController);

void MenuVisualEffectController::Load(const ContentReader& r) {
    visualObject = r.Has("visualObject") ? r.ObjectAt("visualObject") : nullptr;
    demoPlayers = r.ComponentsAt<CharacterInformation>("demoPlayers");
    demoMap = r.Has("demoMap") ? r.ComponentAt<Map>("demoMap") : nullptr;
    playerColors = r.Colors("playerColors");
    topPanel = r.ObjectsAt("topPanel");
    // Show indexes the colours by stickman, so too few would run past the end; extra ones do no
    // harm.
    if (playerColors.size() < demoPlayers.size()) r.Fail("playerColors", "one colour per demonstration stickman");
}

void MenuVisualEffectController::Awake() {
    if (!visualObject) visualObject = gameObject();
    Ref<MenuVisualEffectController> self(this);
    for (CharacterInformation* p : demoPlayers) {
        p->isDemo = true;
        p->menuVisual = self;
    }
}

void MenuVisualEffectController::Start() {
    if (!game) game = Game::instance(scene());
    // Adds to the panels from the template. A screen without its own Panel is watched through its
    // root object.
    for (GameUI* s : scene().FindObjectsOfType<GameUI>(true))
        if (s->screenName == "shop" || s->screenName == "missions" || s->screenName == "reward")
            topPanel.push_back(s->Panel ? s->Panel : s->gameObject());
}

void MenuVisualEffectController::Show(bool start) {
    visualObject->SetActive(true);
    Storage* storage = Storage::instance(scene());
    for (size_t i = 0; i < demoPlayers.size(); ++i) {
        CharacterInformation* p = demoPlayers[i];
        // With a tweener, its object is the one to move, not the character's own.
        GameObject* root = p->tweener ? p->tweener->gameObject() : p->gameObject();
        // Stickmen beyond the last spawn point stay where they are.
        if (demoMap && i < demoMap->spawnPosition.size())
            root->transform().SetPosition(demoMap->spawnPosition[i]->transform().Position());
        p->gameObject()->name = "DemoPlayer" + std::to_string(i);
        p->SetColor(playerColors[i]);
        // Each stickman gets its own layer: the third one, i = 2, gets kFirstPlayerLayer + 2.
        Game::SetCharacterLayer(p->gameObject(), Game::kFirstPlayerLayer + static_cast<int>(i));
        if (auto* ai = p->gameObject()->GetComponent<AIController>()) {
            ai->SetEnabled(true);
            // The whole list is passed, the stickman itself included.
            ai->RegisterEnemies(demoPlayers);
            if (start) ai->ResetDelay();
        }
        if (CharacterHealth* h = p->characterHealth) {
            h->Respawn(kDemoHealth);
            // Set after Respawn, so the immunity holds whatever state Respawn leaves behind.
            h->CanTakeDamage = false;
            h->SetHealthBar(0, Color::White());
        }
        if (storage && !storage->outfits.empty())
            p->SetOutFit(storage->outfits[scene().random.Range(0, static_cast<int>(storage->outfits.size()))]);
        p->DeFreeze();
    }
}

void MenuVisualEffectController::Hide() {
    // Frozen while still active; the DeFreeze in Show undoes it.
    for (CharacterInformation* p : demoPlayers) p->Freeze(false);
    visualObject->SetActive(false);
}

// Tests activeInHierarchy, so a panel under a hidden parent doesn't silence the fight.
bool MenuVisualEffectController::CanPlaySound() const {
    for (GameObject* g : topPanel)
        if (g && g->activeInHierarchy()) return false;
    return true;
}

}  // namespace lb
