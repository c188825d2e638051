#include "body/outfit_data.h"

#include "platform/core/content.h"

namespace lb {

OutfitData OutfitData::FromContent(const ContentReader& r) {
    OutfitData o;
    o.id = r.RequireInt("id");
    o.name = r.String("name");
    o.hpModifier = r.Int("hpModifier", 0);
    o.speedModifier = r.Int("speedModifier", 0);
    o.price = r.Int("price", 0);
    o.spriteName = r.String("spriteName");
    return o;
}

}  // namespace lb
