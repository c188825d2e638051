// The pause panel over the frozen match: Resume, Menu, and the sound and music
// switches. The pause button and Esc (or the gamepad's Start) open it through
// Game::PauseGame; Esc or Resume close it again.
//
// Template: "resumeButton", "menuButton", "soundButton", "musicButton" and the
// switch knobs "soundKnob", "musicKnob".
#pragma once

#include "screens/game_ui.h"

namespace lb {

class PausePanel : public GameUI {
public:
    LB_COMPONENT(PausePanel)

    void Show() override;
    void Resume();
    void ToMenu();
    void SoundButton();
    void MusicButton();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Update() override;

private:
    GameObject* resumeButton_ = nullptr;
    GameObject* menuButton_ = nullptr;
    GameObject* soundButton_ = nullptr;
    GameObject* musicButton_ = nullptr;
    GameObject* soundKnob_ = nullptr;
    GameObject* musicKnob_ = nullptr;
    long shownFrame_ = -1;  ///< the Esc that opened the panel must not close it in the same frame
};

}  // namespace lb
