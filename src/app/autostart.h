// Plays the part of the player's finger for --autostart and --autoplay: presses
// play on the menu and touches to start as soon as each is possible, and with
// --autoplay replays after every result, as the replay button does.
#pragma once

#include "platform/core/scene_system.h"

namespace lb {

class AutoStart : public SceneSystem {
public:
    explicit AutoStart(bool replay) : replay_(replay) {}
    void LateFrame(Scene& scene) override;
    int MatchesFinished() const { return finished_; }

private:
    bool replay_;
    bool sawOver_ = false;
    int finished_ = 0;
};

}  // namespace lb
