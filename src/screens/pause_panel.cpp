/*
 * Lets the player resume, return to the menu or flip the sound and music switches during a pause.
 * Show draws both knobs from the store and notes the frame, and Update then listens for the keys
 * that close the panel. Resuming goes through the game when there is one.
 */
#include "screens/pause_panel.h"

#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "progress/persisten_data.h"
#include "screens/options_ui.h"
#include "screens/screen_buttons.h"
#include "screens/watch_video_continue.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(PausePanel);

void PausePanel::Load(const ContentReader& r) {
    GameUI::Load(r);
    resumeButton_ = r.ObjectAt("resumeButton");
    menuButton_ = r.ObjectAt("menuButton");
    soundButton_ = r.ObjectAt("soundButton");
    musicButton_ = r.ObjectAt("musicButton");
    soundKnob_ = r.ObjectAt("soundKnob");
    musicKnob_ = r.ObjectAt("musicKnob");
    if (!resumeButton_) r.Fail("resumeButton", "missing: the way back into the match");
}

void PausePanel::Awake() {
    BindButton(this, resumeButton_, [this] { Resume(); });
    BindButton(this, menuButton_, [this] { ToMenu(); });
    BindButton(this, soundButton_, [this] { SoundButton(); });
    BindButton(this, musicButton_, [this] { MusicButton(); });
    GameUI::Awake();
}

// The knobs are drawn at each opening because the options screen changes the same settings.
void PausePanel::Show() {
    DrawOnOffSwitch(soundKnob_, PersistenData::Sound(scene()));
    DrawOnOffSwitch(musicKnob_, PersistenData::Music(scene()));
    shownFrame_ = scene().time.frameCount;
    GameUI::Show();
}

void PausePanel::Update() {
    const InputSystem* in = InputSystem::Of(scene());
    // The frame of opening is skipped, so the key press that opened the panel can't close it at
    // once.
    if (!in || scene().time.frameCount == shownFrame_) return;
    if (in->GetKeyDown(Key::Escape) || in->GetPadButtonDown(PadButton::Start)) Resume();
}

// Without a game there is no match to resume, so the panel just hides.
void PausePanel::Resume() {
    if (Game::instance(scene())) Game::instance(scene())->ResumeGame();
    else Hide();
}

void PausePanel::ToMenu() {
    Game* g = Game::instance(scene());
    if (!g) return;
    GameUntils::Instance(scene())->HideBanner();
    // The offer to continue is closed first, so it doesn't stay over the menu.
    if (g->watchToContinue) g->watchToContinue->HidePanel();
    // The pause ends before the menu loads, so the menu doesn't start in a paused game.
    g->ResumeGame();
    g->LoadMenu(false);
}

void PausePanel::SoundButton() {
    PersistenData::SetSound(scene(), !PersistenData::Sound(scene()));
    DrawOnOffSwitch(soundKnob_, PersistenData::Sound(scene()));
}

void PausePanel::MusicButton() {
    PersistenData::SetMusic(scene(), !PersistenData::Music(scene()));
    DrawOnOffSwitch(musicKnob_, PersistenData::Music(scene()));
}

}  // namespace lb
