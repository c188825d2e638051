/*
 * Shows and steps the stored difficulty, and swaps the options for the Controls page and back. The
 * store holds the only copy of the difficulty: a tap writes it, and the label is then drawn from
 * it.
 */
#include "screens/options_gameplay_rows.h"

#include <string>

#include "control/opponent_difficulty.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "screens/controls_ui.h"
#include "screens/options_ui.h"
#include "screens/screen_buttons.h"
#include "screens/ui_localize.h"

namespace lb {

LB_REGISTER_COMPONENT(OptionsGameplayRows);

void OptionsGameplayRows::Load(const ContentReader& r) {
    difficultyButton_ = r.ObjectAt("difficultyButton");
    lbDifficulty_ = r.ComponentAt<UILabel>("lbDifficulty");
    controlsButton_ = r.Has("controlsButton") ? r.ObjectAt("controlsButton") : nullptr;
}

void OptionsGameplayRows::Awake() {
    BindButton(this, difficultyButton_, [this] { NextDifficultyButton(); });
    BindButton(this, controlsButton_, [this] { ControlsButton(); });
    DrawDifficulty();
}

// Draws again at each enabling, so the label follows a value stored while the rows were off.
void OptionsGameplayRows::OnEnable() { DrawDifficulty(); }

void OptionsGameplayRows::DrawDifficulty() {
    const int d = static_cast<int>(OpponentDifficulty::Stored(scene()));
    // The text key ends in the number, such as "difficulty.2".
    SetLocalized(lbDifficulty_, "difficulty." + std::to_string(d));
}

void OptionsGameplayRows::NextDifficultyButton() {
    // Wraps after the third value: 2 gives (2 + 1) % 3 = 0.
    const int next = (static_cast<int>(OpponentDifficulty::Stored(scene())) + 1) % 3;
    OpponentDifficulty::Store(scene(), static_cast<Difficulty>(next));
    DrawDifficulty();
}

void OptionsGameplayRows::ControlsButton() {
    ControlsUI* page = scene().FindObjectOfType<ControlsUI>(true);
    // Without a page the options stay open. Otherwise they hide first, and the callback given to
    // the page shows them again.
    if (!page) return;
    OptionsUI* options = gameObject()->GetComponent<OptionsUI>();
    if (options) options->Hide();
    page->Open([options] {
        if (options) options->ClickShow();
    });
}

}  // namespace lb
