// A local versus match: the taken slots of VersusSlots as stickmen (people through
// VersusPilot, the computer through its AIController at the stored difficulty), rounds
// on the arena rotation with weapon drops and the maps' hazards, the last stickman
// standing takes the round, the first to five rounds the match. Between rounds a
// scoreboard; after the match it is played again (Rematch) while more matches are
// wanted. Nothing here touches the quick-play progress: no coins, levels or ads.
//
// Report events: `versus_start` (`slots`), `round_end` (`round`, `winner`: slot or
// null for a draw, `scores`), `versus_end` (`winner`, `scores`, `rounds`).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/game.h"
#include "match/versus_rules.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class CharacterInformation;
class Game;
class Map;
class VersusScoreboard;

class VersusMatch : public Component {
public:
    LB_COMPONENT(VersusMatch)
    static constexpr float kStartHealth = 150;
    static constexpr float kCountdownStep = 0.75f;  ///< each of "3", "2", "1", as quick play counts
    static constexpr float kAfterRound = 1.5f;    ///< the last blows land before the score counts
    static constexpr float kScoreboard = 2.5f;
    static constexpr float kRoundLimit = 75.0f;   ///< then the round is a draw
    static constexpr float kDropInterval = 9.0f;
    static constexpr float kMinCameraSize = 8.0f, kMaxCameraSize = 11.0f;

    VersusSlots slots;
    VersusScore score;
    /// What each slot wears; the lobby's picks, else the game's slot colours and the first outfit.
    std::vector<Color> colors;
    std::array<int, VersusSlots::kSlots> outfits{};
    /// Percent of the rounds in which exploding boxes fall, as in quick play's waves.
    float boxChance = Game::kBoxChance;

    /// Begins the first round (the lobby or --versus calls it).
    void Begin(const VersusSlots& s);
    /// Plays again with the same slots, scores back to zero.
    void Rematch();
    /// Leaves the match for the menu.
    void BackToMenu();
    /// After a match: play again at once (headless runs) instead of waiting for Rematch.
    bool autoRematch = true;
    VersusScoreboard* Scoreboard() const { return board_; }
    int MatchesFinished() const { return matchesFinished_; }
    int Round() const { return round_; }
    const std::array<Ref<CharacterInformation>, VersusSlots::kSlots>& Stickmen() const { return stickmen_; }
    /// Standing stickmen per slot (empty slots are not standing).
    std::array<bool, VersusSlots::kSlots> Standing() const;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Routine coroRound();
    Routine Countdown();
    void ShowCentre(const std::string& text);
    void SpawnRound();
    void ClearRound();
    void FitCamera();
    std::vector<Color> SlotColors() const;
    void DropWeapon();
    Game* game_ = nullptr;
    VersusScoreboard* board_ = nullptr;
    bool rematch_ = false;
    std::array<Ref<CharacterInformation>, VersusSlots::kSlots> stickmen_{};
    Ref<Map> map_;
    RoutineHandle roundCoro_;
    int round_ = 0;
    int mapIndex_ = 0;
    int matchesFinished_ = 0;
    float sinceDrop_ = 0;
    bool fighting_ = false;
    double clearCentreAt_ = -1;  ///< when "Fight!" goes
};

}  // namespace lb
