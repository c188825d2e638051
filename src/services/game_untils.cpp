#include "services/game_untils.h"

namespace lb {

// No ad network yet: every video fails at once, so callers take their "no video" path.
void GameUntils::Init() { initialised = true; }
void GameUntils::ShowVideo(Callback, Callback failEvent, Callback) {
    if (failEvent) failEvent();
}
void GameUntils::ShowInter() {}
void GameUntils::ShowBanner() {}
void GameUntils::HideBanner() {}
void GameUntils::ShowAdIfAvailable() {}
bool GameUntils::IsAdAvailable() const { return false; }
bool GameUntils::IsShowingFullScreenAd() const { return false; }

}  // namespace lb
