#include "progress/daily_reward.h"

#include "match/match_report.h"
#include "platform/core/log.h"
#include "progress/coin_wallet.h"
#include "progress/persisten_data.h"

namespace lb::DailyReward {

bool IsDue(Scene& scene, const LocalDate& today) { return today > PersistenData::DailyRewardDay(scene); }

int WrapDay(int day, int tiles) {
    // A negative index is never written by the game; it starts the calendar over as well.
    return day < 0 || day >= tiles ? 0 : day;
}

int OfferedDay(Scene& scene, int tiles) { return WrapDay(PersistenData::DailyRewardProgress(scene) + 1, tiles); }

TileState TileStateOf(int day, int today) {
    if (day < today) return TileState::Past;
    return day == today ? TileState::Today : TileState::Later;
}

void Pay(Scene& scene, int day, int amount, bool doubled) {
    int coins = doubled ? amount * 2 : amount;
    AddCoins(scene, coins, CoinReason::DailyReward);
    Log::Info(Log::Cat("daily reward: day ", day + 1, ", ", coins, " coins"));
    // The tile as the calendar numbers it, from 1.
    MatchReport::Send(scene, "daily_reward", {{"day", day + 1}, {"amount", coins}, {"doubled", doubled}});
}

}  // namespace lb::DailyReward
