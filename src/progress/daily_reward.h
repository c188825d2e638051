// The daily reward calendar's rules apart from its screen: when it is due, which
// tile it offers, how a tile reads, and paying a day.
#pragma once

#include "platform/device/local_date.h"

namespace lb {

class Scene;

namespace DailyReward {

/// Due once per calendar day: today is later than the day of the last collection.
bool IsDue(Scene& scene, const LocalDate& today);
/// The calendar index to open at `day`: day itself, or 0 when it lies outside the
/// `tiles` tiles (after the last tile the calendar starts over).
int WrapDay(int day, int tiles);
/// The index offered now: one past the last collected, wrapped.
int OfferedDay(Scene& scene, int tiles);

/// How a tile reads; `day` and `today` count from 1.
enum class TileState { Past, Today, Later };
TileState TileStateOf(int day, int today);

/// Adds the coins of calendar index `day` (twice with `doubled`) and reports the
/// `daily_reward` event.
void Pay(Scene& scene, int day, int amount, bool doubled);

}  // namespace DailyReward
}  // namespace lb
