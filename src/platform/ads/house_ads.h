// The house ads the simulated networks show: promotions of the game's own weapons,
// outfits and arenas, from content/ads/house_ads.json (checked when first read).
#pragma once

#include <string>
#include <vector>

namespace lb {

struct HouseAd {
    std::string sprite;   ///< an atlas sprite (weapon, outfit), or empty
    std::string picture;  ///< a backdrop (arena), or empty
    std::string title;
    std::string text;
};

struct HouseAdTexts {
    std::string rewardCountdown;  ///< "{0}" is replaced by the whole seconds left
    std::string rewardEarned;
    std::vector<HouseAd> ads;
};

/// The content file, read and checked once per process (it never changes while running).
const HouseAdTexts& HouseAds();
/// Reads and checks a house-ads file; throws ContentError naming the file and field.
HouseAdTexts LoadHouseAds(const std::string& contentPath);

}  // namespace lb
