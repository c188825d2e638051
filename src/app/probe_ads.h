// `linebrawl probe ads`: the ad service alone in a headless scene over the simulated
// networks for 30 s of game time, asked for each format in turn.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_types.h"

namespace lb {

nlohmann::json RunAdsProbe(uint32_t seed, AdMode mode, AdViewer viewer);

}  // namespace lb
