// Words shared by the ad networks and the game's ad service.
#pragma once

#include <string_view>

namespace lb {

enum class AdFormat { Interstitial = 0, Rewarded, Banner, AppOpen };
/// "interstitial", "rewarded", "banner", "app_open" (the names of the report events).
const char* AdFormatName(AdFormat f);
inline bool IsFullScreen(AdFormat f) { return f != AdFormat::Banner; }

/// How a shown video ended, as the placement-based network reports it.
enum class AdCompletion { Completed = 0, Skipped, Unknown };

/// What the simulated networks do with a load: house (every load fills after a short
/// latency), none (nothing ever fills), flaky (half the loads fail).
enum class AdMode { House = 0, None, Flaky };
const char* AdModeName(AdMode m);
bool ParseAdMode(std::string_view s, AdMode& out);

/// Who looks at a full-screen house ad. Person: a real player closes it with the close
/// button. The others are simulated viewers for runs nobody watches: watch (closes a
/// rewarded video after its reward), skip (closes it at 2 s), close (presses the close
/// button at 0.5 s). Interstitials and app-open ads are closed by every simulated
/// viewer shortly after their close button appears.
enum class AdViewer { Person = 0, Watch, Skip, Close };
const char* AdViewerName(AdViewer v);
bool ParseAdViewer(std::string_view s, AdViewer& out);

}  // namespace lb
