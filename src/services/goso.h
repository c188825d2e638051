// Sharing and rating buttons: Share saves the frame just drawn as "shared img.png" in
// the cache folder and opens the share sheet with the store link; Rate opens the link.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace lb {

class GOSO : public Component {
public:
    LB_COMPONENT(GOSO)
    static constexpr const char* kShareFileName = "shared img.png";

    /// The store link of the game (a build setting, from content).
    std::string url;

    /// Starts the screenshot-and-share routine (the picture is taken once this frame is drawn).
    void Share();
    /// Opens `url` with the desktop's URL handler.
    void Rate();
    /// The share sheet with the store link alone (the results screen's share button).
    void ShareLink();

    void Awake() override;

private:
    Routine ShareRoutine();
    RoutineHandle shareCoro_;
};

}  // namespace lb
