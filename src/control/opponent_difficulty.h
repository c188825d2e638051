// How hard the computer opponents fight: Easy, Normal or Hard. Stored as "Difficulty"
// (the options set it); `--difficulty` sets it for one run only, through a scene
// system, so the stored choice stays as it was.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/scene_system.h"

namespace lb {

class Scene;

enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2 };

/// "easy", "normal", "hard".
std::string_view DifficultyName(Difficulty d);
std::optional<Difficulty> DifficultyFromName(std::string_view name);

namespace OpponentDifficulty {
/// The stored choice (Normal when none, or a stored value out of range).
Difficulty Stored(Scene& scene);
void Store(Scene& scene, Difficulty d);
/// The level this run plays at: the run's override when one is set, else the stored choice.
Difficulty Current(Scene& scene);
}  // namespace OpponentDifficulty

/// A difficulty for this run only (`--difficulty`).
class DifficultyOverride : public SceneSystem {
public:
    explicit DifficultyOverride(Difficulty d) : level(d) {}
    Difficulty level;
};

}  // namespace lb
