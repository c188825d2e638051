/*
 * Requests one ad in the configured format from the ad service, then stays idle for the rest of
 * the run.
 */
#include "app/ad_demo.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "services/game_untils.h"

namespace lb {

void AdDemo::LateFrame(Scene& scene) {
    if (asked_ || scene.time.unscaledTime + 1e-9 < kAskAt) return;
    GameUntils* ads = GameUntils::Existing(scene);
    if (!ads) return;
    // Set only once the service exists, so a late service is asked on a later frame instead of
    // being missed.
    asked_ = true;
    if (format_ == "rewarded") {
        ads->ShowVideo([] { Log::Info("ad demo: reward paid"); }, [] { Log::Info("ad demo: no video"); },
                       [] { Log::Info("ad demo: closed without the reward"); });
    } else if (format_ == "interstitial") {
        ads->ShowInter();
    } else if (format_ == "banner") {
        ads->ShowBanner();
    } else if (format_ == "app_open") {
        scene.SetApplicationPaused(true);
        scene.SetApplicationPaused(false);
    }
}

}  // namespace lb
