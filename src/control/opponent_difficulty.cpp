/*
 * Maps difficulty levels to names and back, and picks the level in force, where an override found
 * among the scene's systems goes before the stored number.
 */
#include "control/opponent_difficulty.h"

#include "platform/core/scene.h"
#include "platform/store/prefs.h"

namespace lb {

namespace {
constexpr const char* kKey = "Difficulty";
// Indexed by the enum's value, so the order must follow Difficulty.
constexpr std::string_view kNames[] = {"easy", "normal", "hard"};
}  // namespace

std::string_view DifficultyName(Difficulty d) {
    int i = static_cast<int>(d);
    return i >= 0 && i < 3 ? kNames[i] : "normal";
}

// Matches the exact lower-case spelling: "hard" gives Hard, while "Hard" gives no value.
std::optional<Difficulty> DifficultyFromName(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (kNames[i] == name) return static_cast<Difficulty>(i);
    return std::nullopt;
}

namespace OpponentDifficulty {
Difficulty Stored(Scene& scene) {
    int v = Prefs::Of(scene).GetInt(kKey, static_cast<int>(Difficulty::Normal));
    return v >= 0 && v <= 2 ? static_cast<Difficulty>(v) : Difficulty::Normal;
}

void Store(Scene& scene, Difficulty d) { Prefs::Of(scene).SetInt(kKey, static_cast<int>(d)); }

Difficulty Current(Scene& scene) {
    if (auto* o = scene.GetSystem<DifficultyOverride>()) return o->level;
    return Stored(scene);
}
}  // namespace OpponentDifficulty

}  // namespace lb
