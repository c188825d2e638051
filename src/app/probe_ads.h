// `linebrawl probe ads`: the ad service alone in a headless scene over the simulated
// networks for 30 s of game time, asked for each format in turn.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_types.h"

namespace lb {

/// `configDir` holds the remote-configuration file; empty: the user's ($XDG_CONFIG_HOME).
nlohmann::json RunAdsProbe(uint32_t seed, AdMode mode, AdViewer viewer, const std::string& configDir = "");

}  // namespace lb
