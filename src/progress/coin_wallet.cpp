/*
 * Applies a signed change to the stored coin balance, then sends a report with the new balance and
 * a fixed name for the reason.
 */
#include "progress/coin_wallet.h"

#include "match/match_report.h"
#include "progress/persisten_data.h"

namespace lb {

const char* CoinReasonName(CoinReason reason) {
    switch (reason) {
        case CoinReason::Results: return "results";
        case CoinReason::VideoBonus: return "video_bonus";
        case CoinReason::Mission: return "mission";
        case CoinReason::DailyReward: return "daily_reward";
        case CoinReason::Shop: return "shop";
        case CoinReason::FreeCoins: return "free_coins";
    }
    // Reached only by a value outside the enum, since the switch returns for each enumerator.
    return "unknown";
}

int AddCoins(Scene& scene, int change, CoinReason reason) {
    int balance = PersistenData::Coin(scene) + change;
    PersistenData::SetCoin(scene, balance);
    MatchReport::Send(scene, "coins", {{"balance", balance}, {"change", change}, {"reason", CoinReasonName(reason)}});
    return balance;
}

}  // namespace lb
