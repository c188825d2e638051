/*
 * Stamps match events with the game time, keeps wave and win statistics from them, and passes them
 * on to a file, a listener and memory. Callers use Send, which does nothing when the scene has no
 * report and otherwise hands a named event to Emit. Emit feeds Tally before any output, and
 * Summary is worked out from what Tally gathered.
 */
#include "match/match_report.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace lb {

bool MatchReport::OpenFile(const std::string& path) {
    // Truncates, so an earlier report at this path is lost.
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        Log::Error("cannot write report file " + path);
        return false;
    }
    return true;
}

void MatchReport::Emit(Scene& scene, nlohmann::json event) {
    // Game seconds to the millisecond: frames are 1/60 s, so more digits are noise.
    double t = std::round(scene.time.time * 1000.0) / 1000.0;
    nlohmann::json line = nlohmann::json::object();
    line["t"] = t;
    for (auto& [k, v] : event.items()) line[k] = v;
    Tally(line);
    if (out_.is_open()) {
        out_ << line.dump() << '\n';
        out_.flush();
    }
    if (listener) listener(line);
    // Must stay last: the move empties line, which the file and the listener still need.
    if (keepEvents) events_.push_back(std::move(line));
}

void MatchReport::Tally(const nlohmann::json& line) {
    const std::string name = line.value("event", "");
    const double t = line["t"].get<double>();
    if (name == "fight") {
        waveStart_ = t;
    } else if ((name == "wave_cleared" || name == "match_end") && waveStart_ >= 0) {
        // A fight at 12.0 cleared at 30.5 adds 18.5. Resetting the start to -1 keeps the match_end
        // after a won level from adding the same wave again.
        waveSeconds_.push_back(t - waveStart_);
        waveStart_ = -1;
    }
    if (name == "match_end") {
        ++matches_;
        if (line.value("won", false)) ++won_;
        waveStart_ = -1;
    }
}

void MatchReport::EmitSummary(Scene& scene) { Emit(scene, Summary(std::round(scene.time.time * 1000.0) / 1000.0)); }

nlohmann::json MatchReport::Summary(double now) const {
    std::vector<double> waves = waveSeconds_;
    // Works on a copy, so asking for a summary doesn't close the open wave. The default now of -1
    // leaves that wave out.
    if (waveStart_ >= 0 && now >= waveStart_) waves.push_back(now - waveStart_);
    double total = 0, longest = 0;
    for (double s : waves) {
        total += s;
        longest = std::max(longest, s);
    }
    double mean = waves.empty() ? 0.0 : total / static_cast<double>(waves.size());
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    return {{"event", "summary"},
            {"matches", matches_},
            {"won", won_},
            {"waves", waves.size()},
            {"mean_wave_seconds", ms(mean)},
            {"longest_wave_seconds", ms(longest)}};
}

void MatchReport::Send(Scene& scene, const char* name, nlohmann::json fields) {
    auto* r = scene.GetSystem<MatchReport>();
    if (!r) return;
    nlohmann::json ev = nlohmann::json::object();
    ev["event"] = name;
    for (auto& [k, v] : fields.items()) ev[k] = v;
    r->Emit(scene, std::move(ev));
}

}  // namespace lb
