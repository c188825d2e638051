/*
 * Builds the profile of one difficulty level from content and checks the lower bound of each
 * number before handing it out.
 */
#include "control/opponent_profile.h"

#include <string>

#include "platform/core/content.h"

namespace lb {

OpponentProfile OpponentProfile::For(Difficulty d) {
    constexpr const char* kFile = "control/difficulty";
    const nlohmann::json& json = Content::Json(kFile);
    ContentReader root(json, std::string(kFile) + ".json", "");
    ContentReader levels = root.Child("levels");
    const std::string name(DifficultyName(d));
    if (!levels.Has(name)) levels.Fail(name, "missing: every level needs a profile");
    ContentReader r = levels.Child(name);
    OpponentProfile p;
    // Each number is required, so the defaults in OpponentProfile never fill in for a missing one;
    // only retaliate may be left out.
    p.attackDelay = r.RequireFloat("attackDelay");
    p.rangeDeltaScale = r.RequireFloat("rangeDeltaScale");
    p.startDelayScale = r.RequireFloat("startDelayScale");
    p.checkInterval = r.RequireFloat("checkInterval");
    p.aimLag = r.RequireFloat("aimLag");
    p.turnRate = r.RequireFloat("turnRate");
    p.aimError = r.RequireFloat("aimError");
    p.aimErrorInterval = r.RequireFloat("aimErrorInterval");
    p.retaliate = r.Bool("retaliate", false);
    p.strongerWeapons = r.RequireFloat("strongerWeapons");
    // The negated test also refuses NaN, which v < min would let through.
    auto atLeast = [&](const char* key, float v, float min) {
        if (!(v >= min)) r.Fail(key, "must be at least " + std::to_string(min));
    };
    atLeast("attackDelay", p.attackDelay, 0);
    // Scales and intervals need a minimum above zero, while 0 is valid for the aim values: a
    // checkInterval of 0.05 is refused, but a turnRate of 0 means unlimited.
    atLeast("rangeDeltaScale", p.rangeDeltaScale, 0.1f);
    atLeast("startDelayScale", p.startDelayScale, 0.1f);
    atLeast("checkInterval", p.checkInterval, 0.1f);
    atLeast("aimLag", p.aimLag, 0);
    atLeast("turnRate", p.turnRate, 0);
    atLeast("aimError", p.aimError, 0);
    atLeast("aimErrorInterval", p.aimErrorInterval, 0.05f);
    atLeast("strongerWeapons", p.strongerWeapons, 0);
    return p;
}

}  // namespace lb
