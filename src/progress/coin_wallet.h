// Every payment into or out of the player's coins goes through here, so the
// balance changes in one place and each change is reported as the `coins` event
// (`balance`, `change`, `reason`).
#pragma once

namespace lb {

class Scene;

/// Why coins changed; the names are the report's `reason`.
enum class CoinReason { Results, VideoBonus, Mission, DailyReward, Shop, FreeCoins };

const char* CoinReasonName(CoinReason reason);

/// Adds `change` (negative to spend) to the stored coins and reports it. Returns the new balance.
int AddCoins(Scene& scene, int change, CoinReason reason);

}  // namespace lb
