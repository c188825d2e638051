// The coins a finished match pays, from the level (counted from 0), the result and
// the player's statistics. Single-precision throughout; amounts round to the
// nearest integer with halves to the even neighbour.
#pragma once

namespace lb {

struct MatchCoins {
    int level = 0, kill = 0, damage = 0, headshot = 0;
    int total = 0;
    int damageShown = 0;  ///< the damage as the results line shows it
};

MatchCoins ComputeMatchCoins(int level, bool win, int kills, float damage, int headShots);

/// Nearest integer, halves to even (2.5 -> 2, 37.5 -> 38).
int RoundHalfEven(float x);

}  // namespace lb
