/*
 * Runs the screen where versus slots are filled and looks are chosen, then hands the result to a
 * VersusMatch. Taps and key presses change `slots`; `looks` is then synced with the slots, the
 * palette size and the owned outfits, and Draw rewrites the cards from both. That order matters,
 * since Draw and FightButton read a look for each slot. Nothing is passed to the match until
 * FightButton copies colours and outfits and calls Begin.
 */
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
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "screens/menu_ui.h"
#include "screens/screen_buttons.h"
#include "screens/ui_localize.h"
#include "screens/versus_scoreboard.h"

namespace lb {

LB_REGISTER_COMPONENT(VersusLobby);
LB_REGISTER_COMPONENT(MenuVersusButton);

namespace {
// Gives null when the card has no such child, leaving it to Load to decide which parts are
// required.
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
        c.look = Part<UILabel>(g, "Look");
        c.pick = Part<UILabel>(g, "Pick");
        // Swatch, Look and Pick may be absent, which is why Draw tests those three before using
        // them and uses the other labels directly.
        if (!c.title || !c.device || !c.hint) r.Fail("cards", "card '" + g->name + "' needs Title, Device and Hint labels");
        cards_.push_back(c);
    }
    // Cards are indexed by slot number throughout, so the count has to match exactly. The palette
    // below may be larger than the number of slots but not smaller.
    if (cards_.size() != VersusSlots::kSlots) r.Fail("cards", "expected four cards");
    palette = r.Colors("colors");
    if (palette.size() < VersusSlots::kSlots) r.Fail("colors", "needs a colour for each slot");
    fight_ = r.ObjectAt("fightButton");
    back_ = r.ObjectAt("backButton");
}

void VersusLobby::Awake() {
    for (int i = 0; i < VersusSlots::kSlots; ++i) BindButton(this, cards_[static_cast<size_t>(i)].root, [this, i] { TapSlot(i); });
    BindButton(this, fight_, [this] { FightButton(); });
    BindButton(this, back_, [this] { BackButton(); });
    GameUI::Awake();
}

// Level 0 already counts as owned; only a negative level means the outfit is not. Without a
// Storage in the scene the list is empty.
std::vector<int> VersusLobby::OwnedOutfits() const {
    std::vector<int> owned;
    if (Storage* storage = Storage::instance(scene()))
        for (const OutfitData& o : storage->outfits)
            if (PersistenData::GetOutfitLevel(scene(), o.id) >= 0) owned.push_back(o.id);
    return owned;
}

// The slots stay as they were left on the previous visit. The looks are synced again because the
// owned outfits may have changed in between.
void VersusLobby::Open() {
    looks.Sync(slots, static_cast<int>(palette.size()), OwnedOutfits());
    Draw();
    Show();
}

// A taken slot is cleared whoever sits there, so a tap removes a person as well as the computer.
void VersusLobby::TapSlot(int slot) {
    if (slots.At(slot).seat == VersusSeat::None) slots.Set(slot, {VersusSeat::Computer});
    else slots.Clear(slot);
    looks.Sync(slots, static_cast<int>(palette.size()), OwnedOutfits());
    Draw();
}

// Handles joining and leaving first and looks second, and redraws at most once per frame however
// many keys went down.
void VersusLobby::Update() {
    if (!IsShown()) return;
    const InputSystem* in = InputSystem::Of(scene());
    if (!in) return;
    bool changed = false;
    // `|=` evaluates its right side even when `changed` is already true, so presses by several
    // players in the same frame all register. A short-circuiting `||` would lose the later ones.
    if (in->GetKeyDown(Key::F)) changed |= slots.Press(VersusSeat::Keyboard1) >= 0;
    if (in->GetKeyDown(Key::K)) changed |= slots.Press(VersusSeat::Keyboard2) >= 0;
    for (int p = 0; p < 4; ++p)
        if (in->GetPadButtonDown(PadButton::X, p)) changed |= slots.Press(VersusSeat::Pad, p) >= 0;
    // Has to come before the picks below, so that a player who joined in this frame has a synced
    // look to cycle.
    if (changed) looks.Sync(slots, static_cast<int>(palette.size()), OwnedOutfits());
    auto key = [in](Key k) { return in->GetKeyDown(k); };
    changed |= Pick(slots.SlotOf(VersusSeat::Keyboard1), key(Key::A), key(Key::D), key(Key::W), key(Key::S));
    changed |= Pick(slots.SlotOf(VersusSeat::Keyboard2), key(Key::Left), key(Key::Right), key(Key::Up), key(Key::Down));
    for (int p = 0; p < 4; ++p) {
        auto pad = [in, p](PadButton b) { return in->GetPadButtonDown(b, p); };
        changed |= Pick(slots.SlotOf(VersusSeat::Pad, p), pad(PadButton::DpadLeft), pad(PadButton::DpadRight),
                        pad(PadButton::DpadUp), pad(PadButton::DpadDown));
    }
    if (changed) Draw();
}

// Returns whether the cards need redrawing. A negative slot means the device has no seat, so its
// direction keys do nothing. If up and down arrive together, up wins.
bool VersusLobby::Pick(int slot, bool left, bool right, bool up, bool down) {
    if (slot < 0 || !(left || right || up || down)) return false;
    const int colors = static_cast<int>(palette.size());
    if (left) looks.CycleColor(slots, slot, -1, colors);
    if (right) looks.CycleColor(slots, slot, 1, colors);
    if (up || down) {
        // Fetched only for an outfit change, since building the list walks the whole catalogue.
        const std::vector<int> owned = OwnedOutfits();
        looks.CycleOutfit(slot, up ? -1 : 1, owned);
    }
    return true;
}

// Repeats the Playable test that Draw uses to show the button, so a call with too few slots taken
// does nothing. An existing VersusMatch is reused, and one is created only when none is found.
void VersusLobby::FightButton() {
    if (!slots.Playable()) return;
    Hide();
    VersusMatch* vm = scene().FindObjectOfType<VersusMatch>(true);
    if (!vm) vm = scene().CreateObject("Versus")->AddComponent<VersusMatch>();
    vm->autoRematch = false;
    // Resets every colour to white first, so a slot whose look has no colour (a negative index)
    // does not keep one from an earlier match.
    vm->colors.assign(VersusSlots::kSlots, Color::White());
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        const VersusLook& l = looks.At(i);
        if (l.color >= 0) vm->colors[static_cast<size_t>(i)] = palette[static_cast<size_t>(l.color)];
        vm->outfits[static_cast<size_t>(i)] = l.outfit;
    }
    // Comes last, once the colours and outfits for these slots are in place.
    vm->Begin(slots);
}

void VersusLobby::BackButton() {
    Hide();
    if (Game::instance(scene())) Game::instance(scene())->LoadMenu(false);
}

// Rebuilds every card from the current slots and looks, so callers need not track which slot
// changed.
void VersusLobby::Draw() {
    Storage* storage = Storage::instance(scene());
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        Card& c = cards_[static_cast<size_t>(i)];
        const VersusSlot& s = slots.At(i);
        const VersusLook& look = looks.At(i);
        if (c.swatch) {
            // A slot without a colour borrows the palette entry of its own index: slot 2 with
            // colour -1 shows palette[2], drawn at a quarter of full opacity if the slot is empty.
            const int shown = look.color >= 0 ? look.color : i;
            c.swatch->color = shown < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(shown)] : Color::White();
            c.swatch->alpha = s.seat == VersusSeat::None ? 0.25f : 1.0f;
        }
        if (c.look) {
            std::string outfit;
            if (storage)
                for (const OutfitData& o : storage->outfits)
                    if (o.id == look.outfit) outfit = o.name;
            if (s.seat == VersusSeat::None) c.look->SetText("");
            else SetLocalized(c.look, "versus.outfit", {outfit});
        }
        if (c.pick) {
            switch (s.seat) {
                case VersusSeat::Keyboard1: SetLocalized(c.pick, "versus.pick.kb1"); break;
                case VersusSeat::Keyboard2: SetLocalized(c.pick, "versus.pick.kb2"); break;
                case VersusSeat::Pad: SetLocalized(c.pick, "versus.pick.pad"); break;
                default: c.pick->SetText(""); break;
            }
        }
        if (s.seat == VersusSeat::None) {
            SetLocalized(c.title, "versus.empty");
            c.device->SetText("");
            SetLocalized(c.hint, "versus.tap_cpu");
            continue;
        }
        c.title->SetText(VersusSlotName(scene(), slots, i));
        switch (s.seat) {
            case VersusSeat::Keyboard1: SetLocalized(c.device, "versus.device.kb1"); break;
            case VersusSeat::Keyboard2: SetLocalized(c.device, "versus.device.kb2"); break;
            // Pads are counted from 0 internally and from 1 on screen, so pad 0 is shown as 1.
            case VersusSeat::Pad: SetLocalized(c.device, "versus.device.pad", {std::to_string(s.pad + 1)}); break;
            default: SetLocalized(c.device, "versus.device.cpu"); break;
        }
        SetLocalized(c.hint, "versus.tap_remove");
    }
    if (fight_) fight_->SetActive(slots.Playable());
}

void MenuVersusButton::Load(const ContentReader& r) { button_ = r.ObjectAt("button"); }

// The lobby is looked up at each press, not once here. The lookup comes before the menu is hidden,
// so the menu stays on screen if the scene has no lobby.
void MenuVersusButton::Awake() {
    BindButton(this, button_, [this] {
        VersusLobby* lobby = scene().FindObjectOfType<VersusLobby>(true);
        if (!lobby) return;
        if (Game::instance(scene()) && Game::instance(scene())->menuUI) Game::instance(scene())->menuUI->Hide();
        lobby->Open();
    });
}

}  // namespace lb
