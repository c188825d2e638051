/*
 * Reads the house-ad texts from a JSON content file and checks each entry while loading, so a bad
 * sprite or backdrop name shows up at load and not when a card is drawn.
 */
#include "platform/ads/house_ads.h"

#include "platform/core/content.h"
#include "platform/render/assets.h"

namespace lb {

HouseAdTexts LoadHouseAds(const std::string& path) {
    ContentReader r(Content::Json(path), path + ".json", "");
    HouseAdTexts t;
    t.rewardCountdown = r.RequireString("rewardCountdown");
    t.rewardEarned = r.RequireString("rewardEarned");
    if (t.rewardCountdown.find("{0}") == std::string::npos) r.Fail("rewardCountdown", "needs {0} for the seconds left");
    for (const ContentReader& a : r.Objects("ads")) {
        HouseAd ad;
        ad.sprite = a.String("sprite");
        ad.picture = a.String("picture");
        ad.title = a.RequireString("title");
        ad.text = a.RequireString("text");
        // Equal emptiness means both are set or neither is: "" and "" compare true and fail, one
        // name and "" pass.
        if (ad.sprite.empty() == ad.picture.empty()) a.Fail("sprite", "each ad shows either a sprite or a picture");
        if (!ad.sprite.empty() && !Assets::Sprites().Find(ad.sprite)) a.Fail("sprite", "no sprite named '" + ad.sprite + "'");
        if (!ad.picture.empty() && !SpriteAtlas::HasBackdrop(ad.picture))
            a.Fail("picture", "no backdrop named '" + ad.picture + "'");
        t.ads.push_back(std::move(ad));
    }
    if (t.ads.empty()) r.Fail("ads", "needs at least one ad");
    return t;
}

const HouseAdTexts& HouseAds() {
    // Loaded on the first call; if that throws, the static stays unset and the next call reads
    // again.
    static const HouseAdTexts t = LoadHouseAds("ads/house_ads");
    return t;
}

}  // namespace lb
