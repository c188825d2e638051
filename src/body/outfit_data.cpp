#include "body/outfit_data.h"

#include "platform/core/content.h"

namespace lb {

OutfitData OutfitData::FromContent(const ContentReader& r) {
    OutfitData o;
    o.id = r.RequireInt("id");
    o.name = r.String("name");
    // At -100 % a stickman would start each match dead, or never move.
    o.hpModifier = r.IntIn("hpModifier", 0, -99, 1000);
    o.speedModifier = r.IntIn("speedModifier", 0, -99, 1000);
    o.price = r.IntIn("price", 0, 0, 1000000000);
    o.spriteName = r.String("spriteName");
    return o;
}

}  // namespace lb
