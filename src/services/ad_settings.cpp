/*
 * Turns one JSON file into checked ad and sharing values, failing on the first field that breaks a
 * rule. Load reads and checks, Get keeps the result for the rest of the run, and CheckAdContent
 * forces that first read early.
 */
#include "services/ad_settings.h"

#include "platform/core/content.h"
#include "platform/ads/house_ads.h"
#include "platform/device/device_layer.h"

namespace lb {

namespace {
std::string Id(const ContentReader& r, const char* key) {
    std::string v = r.RequireString(key);
    if (v.empty()) r.Fail(key, "must not be empty");
    return v;
}
}  // namespace

AdSettings AdSettings::Load(const std::string& path) {
    ContentReader r(Content::Json(path), path + ".json", "");
    AdSettings s;
    ContentReader p = r.Child("primary");
    s.interId = Id(p, "interId");
    s.videoId = Id(p, "videoId");
    s.bannerId = Id(p, "bannerId");
    s.openId = Id(p, "openId");
    ContentReader b = r.Child("secondary");
    s.gameId = Id(b, "gameId");
    // Stays text, but each character must be a digit: "12a" and "-5" are both refused.
    if (s.gameId.find_first_not_of("0123456789") != std::string::npos) b.Fail("gameId", "must be a number");
    s.backupInterId = Id(b, "interId");
    s.backupVideoId = Id(b, "videoId");
    s.storeUrl = Id(r, "storeUrl");
    if (!IsOpenableUrl(s.storeUrl)) r.Fail("storeUrl", "must be an http or https link without spaces");
    s.shareSubject = Id(r, "shareSubject");
    s.remoteConfigFile = Id(r, "remoteConfigFile");
    // GameUntils appends this name to the configuration directory, so "../x" must not pass.
    // front() needs the non-empty string that Id guarantees.
    if (s.remoteConfigFile.find('/') != std::string::npos || s.remoteConfigFile.front() == '.')
        r.Fail("remoteConfigFile", "must be a plain file name");
    return s;
}

void CheckAdContent() {
    AdSettings::Get();
    HouseAds();
    for (const char* t : {"ui/house_ad", "ui/ad_banner", "ui/share_sheet"}) CheckTemplates(t);
}

const AdSettings& AdSettings::Get() {
    // If Load throws, the static stays uninitialised and the next call reads the file again.
    static const AdSettings s = Load("services/ads");
    return s;
}

}  // namespace lb
