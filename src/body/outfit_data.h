// One wearable outfit: its identity (also the index of its object on the
// stickman and the suffix of its ownership key), bonuses and shop data.
#pragma once

#include <string>

namespace lb {

class ContentReader;

struct OutfitData {
    int id = 0;
    std::string name;
    int hpModifier = 0;     ///< health bonus, percent
    int speedModifier = 0;  ///< running-force bonus, percent
    int price = 0;
    std::string spriteName;

    static OutfitData FromContent(const ContentReader& r);
};

}  // namespace lb
