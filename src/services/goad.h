// Interstitial pacing: at most one interstitial per TimeShowAd seconds of game time.
// A button that may show an interstitial asks first:
//     if (goad->ShowInterstial()) GameUntils::Instance(scene)->ShowInter();
#pragma once

#include "platform/core/component.h"

namespace lb {

class GOAD : public Component {
public:
    LB_COMPONENT(GOAD)
    static constexpr float kDefaultTimeShowAd = 60;

    /// Game seconds since start-up when the last interstitial was allowed.
    float lastTimeShowAd = 0;

    /// The pacing check: true (and the time recorded) when TimeShowAd seconds have passed
    /// since the last allowed one; false otherwise. Shows nothing by itself.
    bool ShowInterstial();
    /// The interval, persisted under "TimeShowAd".
    float TimeShowAd();
    void SetTimeShowAd(float seconds);
};

}  // namespace lb
