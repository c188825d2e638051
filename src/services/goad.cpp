/*
 * Decides whether an interstitial may be shown by comparing the scene's game clock with the last
 * allowed time, using an interval read from the scene's preferences.
 */
#include "services/goad.h"

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"

namespace lb {

LB_REGISTER_COMPONENT(GOAD);

namespace {
constexpr const char* kTimeShowAdKey = "TimeShowAd";
}

float GOAD::TimeShowAd() { return Prefs::Of(scene()).GetFloat(kTimeShowAdKey, kDefaultTimeShowAd); }

void GOAD::SetTimeShowAd(float seconds) { Prefs::Of(scene()).SetFloat(kTimeShowAdKey, seconds); }

bool GOAD::ShowInterstial() {
    const float now = static_cast<float>(scene().time.time);
    // lastTimeShowAd starts at 0, so the first ad waits too: with 60 seconds, time 59 is refused
    // and 60 allowed.
    if (now - lastTimeShowAd < TimeShowAd()) return false;
    lastTimeShowAd = now;
    return true;
}

}  // namespace lb
