/*
 * Pays the level part only for a win, and scales the kill, damage and headshot parts by the result
 * and by growth per level.
 */
#include "screens/match_coins.h"

#include <cmath>

namespace lb {

namespace {
constexpr float kWinFactor = 1.0f;
constexpr float kLossFactor = 0.5f;
constexpr float kLevelGrowth = 1.01f;
constexpr int kCoinsPerLevel = 25;
constexpr float kCoinsPerKill = 100.0f;
constexpr float kCoinsPerDamage = 0.5f;
constexpr float kCoinsPerHeadshot = 20.0f;
}  // namespace

int RoundHalfEven(float x) {
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(x));
}

MatchCoins ComputeMatchCoins(int level, bool win, int kills, float damage, int headShots) {
    const float m = win ? kWinFactor : kLossFactor;
    const float g = std::pow(kLevelGrowth, static_cast<float>(level));
    MatchCoins c;
    // Level 3 won pays 25 * 4 = 100; a loss pays nothing here.
    c.level = win ? kCoinsPerLevel * (level + 1) : 0;
    c.kill = RoundHalfEven(m * (g * (static_cast<float>(kills) * kCoinsPerKill)));
    c.damage = RoundHalfEven(m * ((damage * kCoinsPerDamage) * g));
    c.headshot = RoundHalfEven(m * (g * (static_cast<float>(headShots) * kCoinsPerHeadshot)));
    c.damageShown = RoundHalfEven(damage);
    // Sums the rounded parts, so the total matches them exactly. Level 0 lost with 3 kills, 75
    // damage and 1 headshot: 0 + 150 + 19 (from 18.75) + 10 = 179.
    c.total = c.level + c.kill + c.damage + c.headshot;
    return c;
}

}  // namespace lb
