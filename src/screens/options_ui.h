// The options screen: sound and music switches and the language, opened from the
// menu. Template: "soundTransform", "musicTransform" (the
// switch knobs), "lbLanguage", "tweener" (opening scale tween), and the buttons
// "soundButton", "musicButton", "languageButton", "closeButton".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "screens/game_ui.h"

namespace lb {

class TweenScale;
class UILabel;

class OptionsUI : public GameUI {
public:
    LB_COMPONENT(OptionsUI)
    static constexpr Vec3 kKnobOn{45, 0, 0};
    static constexpr Vec3 kKnobOff{-45, 0, 0};

    GameObject* soundTransform = nullptr;
    GameObject* musicTransform = nullptr;
    UILabel* lbLanguage = nullptr;
    std::vector<std::string> allLanguages;
    TweenScale* tweener = nullptr;

    void ClickShow();
    void ClickHide();
    void SoundButton();
    void MusicButton();
    void NextLanguageButton();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void DrawSwitch(GameObject* knob, bool on);
    void DrawLanguage();
    GameObject* soundButton_ = nullptr;
    GameObject* musicButton_ = nullptr;
    GameObject* languageButton_ = nullptr;
    GameObject* closeButton_ = nullptr;
};

/// Draws an on/off switch: the knob at +45 (on) or -45 (off), tinted by its state.
void DrawOnOffSwitch(GameObject* knob, bool on);

}  // namespace lb
