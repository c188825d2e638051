/*
 * Shows the sound, music and language settings and changes them in the player's store. Each button
 * writes the store first and then draws from what it reads back, so the screen shows the stored
 * value. The music knob also follows the change event, which Awake subscribes to and OnDestroy
 * gives up.
 */
#include "screens/options_ui.h"

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/screen_buttons.h"
#include "screens/text_table.h"

namespace lb {

LB_REGISTER_COMPONENT(OptionsUI);

namespace {
constexpr Color kKnobOnColor = Color::Bytes(120, 230, 110, 255);
constexpr Color kKnobOffColor = Color::Bytes(170, 170, 180, 255);
}  // namespace

// A null knob is skipped, and the tint is applied only when the knob carries a UIWidget. The pause
// panel draws its switches with this too.
void DrawOnOffSwitch(GameObject* knob, bool on) {
    if (!knob) return;
    knob->transform().SetLocalPosition(on ? OptionsUI::kKnobOn : OptionsUI::kKnobOff);
    if (auto* w = knob->GetComponent<UIWidget>()) w->color = on ? kKnobOnColor : kKnobOffColor;
}

void OptionsUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    soundTransform = r.ObjectAt("soundTransform");
    musicTransform = r.ObjectAt("musicTransform");
    lbLanguage = r.ComponentAt<UILabel>("lbLanguage");
    tweener = r.Has("tweener") ? r.ComponentAt<TweenScale>("tweener") : nullptr;
    soundButton_ = r.ObjectAt("soundButton");
    musicButton_ = r.ObjectAt("musicButton");
    languageButton_ = r.ObjectAt("languageButton");
    closeButton_ = r.ObjectAt("closeButton");
    // Keeps the text table's order, because the stored language number is used as an index into
    // this list.
    for (const auto& l : TextTable::Shared().Languages()) allLanguages.push_back(l.name);
}

void OptionsUI::Awake() {
    BindButton(this, soundButton_, [this] { SoundButton(); });
    BindButton(this, musicButton_, [this] { MusicButton(); });
    BindButton(this, languageButton_, [this] { NextLanguageButton(); });
    BindButton(this, closeButton_, [this] { ClickHide(); });
    // Another screen (the pause panel) may flip the same settings.
    PersistenData::OnMusicChange(scene()).Subscribe(this, [this](bool on) { DrawSwitch(musicTransform, on); });
    // The event reports only later changes, so the first state has to be drawn by hand.
    DrawSwitch(soundTransform, PersistenData::Sound(scene()));
    DrawSwitch(musicTransform, PersistenData::Music(scene()));
    DrawLanguage();
    GameUI::Awake();
}

void OptionsUI::OnDestroy() { PersistenData::OnMusicChange(scene()).Unsubscribe(this); }

void OptionsUI::DrawSwitch(GameObject* knob, bool on) { DrawOnOffSwitch(knob, on); }

// A stored index outside the list shows the first language, without changing the store.
void OptionsUI::DrawLanguage() {
    if (!lbLanguage || allLanguages.empty()) return;
    int i = PersistenData::Language(scene());
    lbLanguage->SetText(allLanguages[i >= 0 && i < static_cast<int>(allLanguages.size()) ? i : 0]);
}

// The tween is rewound first, so the opening plays from its beginning every time.
void OptionsUI::ClickShow() {
    Show();
    if (tweener) {
        tweener->ResetToBeginning();
        tweener->PlayForward();
    }
}

// Loads the menu before hiding, which brings back the button group; without a game the screen
// still closes.
void OptionsUI::ClickHide() {
    if (Game::instance(scene())) Game::instance(scene())->LoadMenu(false);
    Hide();
}

void OptionsUI::SoundButton() {
    PersistenData::SetSound(scene(), !PersistenData::Sound(scene()));
    DrawSwitch(soundTransform, PersistenData::Sound(scene()));
}

void OptionsUI::MusicButton() {
    PersistenData::SetMusic(scene(), !PersistenData::Music(scene()));
    DrawSwitch(musicTransform, PersistenData::Music(scene()));
}

// Steps past the end back to 0: with 3 languages, 2 becomes 3 and then 0. The index is stored
// before DrawLanguage, which reads it from the store.
void OptionsUI::NextLanguageButton() {
    int index = PersistenData::Language(scene()) + 1;
    if (index >= static_cast<int>(allLanguages.size())) index = 0;
    PersistenData::SetLanguage(scene(), index);
    DrawLanguage();
}

}  // namespace lb
