// The ad and remote-configuration service. Only its start-up and app-open calls
// exist yet; the providers arrive with the ads work.
#pragma once

#include "progress/singleton.h"

namespace lb {

class GameUntils : public Singleton<GameUntils> {
public:
    LB_COMPONENT(GameUntils)
    bool initialised = false;
    void Init() { initialised = true; }
    /// Shows an app-open ad if one is loaded; none ever is until the providers exist.
    void ShowAdIfAvailable() {}
};

}  // namespace lb
