/*
 * Fills and shows the versus results panel, giving each taken slot a row with its name and wins.
 * ShowRound and ShowMatch both go through Fill and differ in the title and in whether the two
 * buttons appear. Presses leave through onRematch and onMenu, which the owner sets. The centre
 * message is written separately and neither shows nor hides the panel.
 */
#include "screens/versus_scoreboard.h"

#include <string>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "screens/screen_buttons.h"
#include "screens/text_table.h"
#include "screens/ui_localize.h"

namespace lb {

LB_REGISTER_COMPONENT(VersusScoreboard);

// The number is the slot's position, not a count per kind: a person in slot 0 and a computer in
// slot 2 are numbered 1 and 3.
std::string VersusSlotName(Scene& scene, const VersusSlots& slots, int slot) {
    const bool cpu = slots.At(slot).seat == VersusSeat::Computer;
    return Tr(scene, cpu ? "versus.cpu" : "versus.player", {std::to_string(slot + 1)});
}

void VersusScoreboard::Load(const ContentReader& r) {
    GameUI::Load(r);
    lbTitle_ = r.ComponentAt<UILabel>("lbTitle");
    lbSubtitle_ = r.ComponentAt<UILabel>("lbSubtitle");
    lbCentre_ = r.ComponentAt<UILabel>("lbCentre");
    for (GameObject* g : r.ObjectsAt("rows")) {
        Row row;
        row.root = g;
        GameObject* s = g->Find("Swatch");
        GameObject* n = g->Find("Name");
        GameObject* c = g->Find("Score");
        row.swatch = s ? s->GetComponent<UISprite>() : nullptr;
        row.name = n ? n->GetComponent<UILabel>() : nullptr;
        row.score = c ? c->GetComponent<UILabel>() : nullptr;
        if (!row.name || !row.score) r.Fail("rows", "row '" + g->name + "' needs Name and Score labels");
        rows_.push_back(row);
    }
    // Fill indexes the rows by slot number, so there must be exactly one for each slot.
    if (rows_.size() != VersusSlots::kSlots) r.Fail("rows", "expected four rows");
    rematch_ = r.ObjectAt("rematchButton");
    menu_ = r.ObjectAt("menuButton");
}

void VersusScoreboard::Awake() {
    // The callback is read when the button is pressed, so it may be set or replaced after Awake.
    // An unset one is ignored.
    BindButton(this, rematch_, [this] {
        if (onRematch) onRematch();
    });
    BindButton(this, menu_, [this] {
        if (onMenu) onMenu();
    });
    GameUI::Awake();
}

void VersusScoreboard::Fill(const VersusSlots& slots, const VersusScore& score, const std::vector<Color>& colors,
                            bool buttons) {
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        Row& row = rows_[static_cast<size_t>(i)];
        const bool taken = slots.At(i).seat != VersusSeat::None;
        row.root->SetActive(taken);
        if (!taken) continue;
        row.name->SetText(VersusSlotName(scene(), slots, i));
        row.score->SetText(std::to_string(score.Wins(i)));
        // A colour list shorter than the slots is accepted; the remaining swatches keep the colour
        // they had.
        if (row.swatch && i < static_cast<int>(colors.size())) row.swatch->color = colors[static_cast<size_t>(i)];
    }
    if (rematch_) rematch_->SetActive(buttons);
    if (menu_) menu_->SetActive(buttons);
    SetLocalized(lbSubtitle_, "versus.first_to", {std::to_string(score.RoundsToWin())});
}

void VersusScoreboard::ShowRound(const VersusSlots& slots, const VersusScore& score, int winner,
                                 const std::vector<Color>& colors) {
    Fill(slots, score, colors, false);
    if (winner >= 0) SetLocalized(lbTitle_, "versus.round_winner", {VersusSlotName(scene(), slots, winner)});
    else SetLocalized(lbTitle_, "versus.draw");
    Show();
}

// Expects a score that already has a winner, since unlike ShowRound it has no title for a draw.
void VersusScoreboard::ShowMatch(const VersusSlots& slots, const VersusScore& score, const std::vector<Color>& colors) {
    Fill(slots, score, colors, true);
    SetLocalized(lbTitle_, "versus.match_winner", {VersusSlotName(scene(), slots, score.Winner())});
    Show();
}

void VersusScoreboard::ShowCentre(const std::string& text) {
    // Keeps the text as given, before translation and even without a label, so Centre() does not
    // depend on the player's language.
    centre_ = text;
    if (!lbCentre_) return;
    const std::string key = TextTable::Shared().KeyOfEnglish(text);
    lbCentre_->SetText(key.empty() ? text : Tr(scene(), key));
}

}  // namespace lb
