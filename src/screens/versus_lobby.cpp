#include "screens/versus_lobby.h"

#include <string>

#include "match/game.h"
#include "match/versus_match.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "screens/menu_ui.h"
#include "screens/screen_buttons.h"
#include "screens/ui_localize.h"
#include "screens/versus_scoreboard.h"

namespace lb {

LB_REGISTER_COMPONENT(VersusLobby);
LB_REGISTER_COMPONENT(MenuVersusButton);

namespace {
template <class T>
T* Part(GameObject* card, const char* name) {
    GameObject* g = card->Find(name);
    return g ? g->GetComponent<T>() : nullptr;
}
}  // namespace

void VersusLobby::Load(const ContentReader& r) {
    GameUI::Load(r);
    for (GameObject* g : r.ObjectsAt("cards")) {
        Card c;
        c.root = g;
        c.swatch = Part<UISprite>(g, "Swatch");
        c.title = Part<UILabel>(g, "Title");
        c.device = Part<UILabel>(g, "Device");
        c.hint = Part<UILabel>(g, "Hint");
        if (!c.title || !c.device || !c.hint) r.Fail("cards", "card '" + g->name + "' needs Title, Device and Hint labels");
        cards_.push_back(c);
    }
    if (cards_.size() != VersusSlots::kSlots) r.Fail("cards", "expected four cards");
    fight_ = r.ObjectAt("fightButton");
    back_ = r.ObjectAt("backButton");
}

void VersusLobby::Awake() {
    for (int i = 0; i < VersusSlots::kSlots; ++i) BindButton(this, cards_[static_cast<size_t>(i)].root, [this, i] { TapSlot(i); });
    BindButton(this, fight_, [this] { FightButton(); });
    BindButton(this, back_, [this] { BackButton(); });
    GameUI::Awake();
}

void VersusLobby::Open() {
    Draw();
    Show();
}

void VersusLobby::TapSlot(int slot) {
    if (slots.At(slot).seat == VersusSeat::None) slots.Set(slot, {VersusSeat::Computer});
    else slots.Clear(slot);
    Draw();
}

void VersusLobby::Update() {
    if (!IsShown()) return;
    const InputSystem* in = InputSystem::Of(scene());
    if (!in) return;
    bool changed = false;
    if (in->GetKeyDown(Key::F)) changed |= slots.Press(VersusSeat::Keyboard1) >= 0;
    if (in->GetKeyDown(Key::K)) changed |= slots.Press(VersusSeat::Keyboard2) >= 0;
    for (int p = 0; p < 4; ++p)
        if (in->GetPadButtonDown(PadButton::X, p)) changed |= slots.Press(VersusSeat::Pad, p) >= 0;
    if (changed) Draw();
}

void VersusLobby::FightButton() {
    if (!slots.Playable()) return;
    Hide();
    VersusMatch* vm = scene().FindObjectOfType<VersusMatch>(true);
    if (!vm) vm = scene().CreateObject("Versus")->AddComponent<VersusMatch>();
    vm->autoRematch = false;
    vm->Begin(slots);
}

void VersusLobby::BackButton() {
    Hide();
    if (Game::instance) Game::instance->LoadMenu(false);
}

void VersusLobby::Draw() {
    const std::vector<Color> colors = Game::instance ? Game::instance->playerColors : std::vector<Color>{};
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        Card& c = cards_[static_cast<size_t>(i)];
        const VersusSlot& s = slots.At(i);
        if (c.swatch) {
            c.swatch->color = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : Color::White();
            c.swatch->alpha = s.seat == VersusSeat::None ? 0.25f : 1.0f;
        }
        if (s.seat == VersusSeat::None) {
            SetLocalized(c.title, "versus.empty");
            c.device->SetText("");
            SetLocalized(c.hint, "versus.tap_cpu");
            continue;
        }
        c.title->SetText(VersusSlotName(slots, i));
        switch (s.seat) {
            case VersusSeat::Keyboard1: SetLocalized(c.device, "versus.device.kb1"); break;
            case VersusSeat::Keyboard2: SetLocalized(c.device, "versus.device.kb2"); break;
            case VersusSeat::Pad: SetLocalized(c.device, "versus.device.pad", {std::to_string(s.pad + 1)}); break;
            default: SetLocalized(c.device, "versus.device.cpu"); break;
        }
        SetLocalized(c.hint, "versus.tap_remove");
    }
    if (fight_) fight_->SetActive(slots.Playable());
}

void MenuVersusButton::Load(const ContentReader& r) { button_ = r.ObjectAt("button"); }

void MenuVersusButton::Awake() {
    BindButton(this, button_, [this] {
        VersusLobby* lobby = scene().FindObjectOfType<VersusLobby>(true);
        if (!lobby) return;
        if (Game::instance && Game::instance->menuUI) Game::instance->menuUI->Hide();
        lobby->Open();
    });
}

}  // namespace lb
