#include "match/match_report.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace lb {

bool MatchReport::OpenFile(const std::string& path) {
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
    if (out_.is_open()) {
        out_ << line.dump() << '\n';
        out_.flush();
    }
    if (listener) listener(line);
    if (keepEvents) events_.push_back(std::move(line));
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
