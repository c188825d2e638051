// Game events as JSON Lines ("--report FILE"): one object per event with the
// game time "t" and the "event" name. The match flow emits; tools and tests read.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/scene_system.h"

namespace lb {

class Scene;

class MatchReport : public SceneSystem {
public:
    MatchReport() = default;
    /// Writes to a file (flushed per line, so a killed run keeps what happened).
    bool OpenFile(const std::string& path);
    /// Every event also goes to the listener (tests, the autoplay summary).
    std::function<void(const nlohmann::json&)> listener;

    void Emit(Scene& scene, nlohmann::json event);
    const std::vector<nlohmann::json>& Events() const { return events_; }
    bool keepEvents = true;

    /// Matches, wins and wave lengths seen so far. A wave runs from "fight" to its
    /// "wave_cleared", or to "match_end" when it is lost; a wave still open at `now`
    /// (game seconds) counts up to then, so a run cut inside a wave shows it.
    nlohmann::json Summary(double now = -1) const;
    /// Emits the "summary" event; the last line of a run.
    void EmitSummary(Scene& scene);

    /// Emits through the scene's report if it has one.
    static void Send(Scene& scene, const char* name, nlohmann::json fields = nlohmann::json::object());

private:
    std::ofstream out_;
    std::vector<nlohmann::json> events_;
    void Tally(const nlohmann::json& line);
    double waveStart_ = -1;
    std::vector<double> waveSeconds_;
    int matches_ = 0;
    int won_ = 0;
};

}  // namespace lb
