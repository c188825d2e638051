/*
 * Makes or reloads a day's missions and carries each one from open through done to collected.
 * Awake fills todayMissions through RollOver, so Load must have set slots_ by then. Gameplay
 * reports change only held values in the store, which SaveProgress commits when a mission is done,
 * on pause and on destruction. CollectPrize pays through AddCoins and then refreshes the badge.
 * New, finished and collected missions are also reported.
 */
#include "progress/daily_mission_controller.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "progress/coin_wallet.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/tween.h"
#include "progress/persisten_data.h"
#include "progress/stored_dates.h"

namespace lb {

LB_REGISTER_COMPONENT(DailyMissionController);

namespace {
// Earlier than a real device date, so an empty store makes the first start roll over, and without
// the warning that unreadable text gets.
constexpr const char* kNeverDay = "1:1:1970";
}  // namespace

std::optional<LocalDate> DailyMissionController::MissionDay() {
    return ParseMissionDay(Prefs::Of(scene()).GetString(kMissionDayKey, kNeverDay));
}

void DailyMissionController::SetMissionDay(const LocalDate& d) {
    Prefs::Of(scene()).SetString(kMissionDayKey, Log::Cat(d.day, ':', d.month, ':', d.year));
}

void DailyMissionController::Load(const ContentReader& r) {
    slots_ = r.Int("todayMissions", 0);
    if (slots_ < 0 || slots_ > kMaxMissions) r.Fail("todayMissions", "from 0 to 7 missions a day");
    tweener = r.Has("tweener") ? r.ComponentAt<TweenScale>("tweener") : nullptr;
}

void DailyMissionController::Awake() { RollOver(Device::Today(scene())); }

void DailyMissionController::RollOver(const LocalDate& today) {
    std::optional<LocalDate> day = MissionDay();
    if (!day) Log::Warn("the stored MissionDay does not read as day:month:year; the day's missions are made anew");
    todayMissions.clear();
    // Only a later day starts over: with day 5 stored, day 6 draws new missions, while day 4, from
    // a clock set back, reloads the stored ones and their progress.
    if (!day || today > *day) {
        SetMissionDay(today);
        std::vector<MissionType> pool;
        for (int k = 0; k < kMissionKindCount; ++k) pool.push_back(static_cast<MissionType>(k));
        for (int i = 0; i < slots_; ++i) {
            // The upper bound is exclusive, so pick is a valid index. Erasing the drawn kind keeps
            // the day's kinds distinct, and the slot limit in Load keeps the pool from running
            // out.
            int pick = scene().random.Range(0, static_cast<int>(pool.size()));
            MissionType kind = pool[pick];
            pool.erase(pool.begin() + pick);
            todayMissions.push_back(Mission::Create(Prefs::Of(scene()), i, kind, scene().random));
            Report(todayMissions.back());
        }
        return;
    }
    for (int i = 0; i < slots_; ++i) todayMissions.push_back(Mission::Load(Prefs::Of(scene()), i));
}

bool DailyMissionController::HasPrizeWaiting() const {
    for (const Mission& m : todayMissions)
        if (m.IsDone() && !m.Collected()) return true;
    return false;
}

void DailyMissionController::CheckMissions() {
    if (todayMissions.empty() || !tweener) return;
    if (HasPrizeWaiting()) {
        tweener->gameObject()->SetActive(true);
        tweener->PlayForward();
    } else {
        tweener->gameObject()->SetActive(false);
    }
}

void DailyMissionController::AddMissionProgress(MissionType type, float amount) {
    // A non-finite report would spoil the stored progress for the rest of the day.
    if (!std::isfinite(amount)) return;
    for (Mission& m : todayMissions) {
        if (m.type != type || m.IsDone()) continue;
        // Progress is not clamped to the target: 95 of 100 plus 10 is held as 105 and counts as
        // done. Later reports then skip this mission, so its finish is reported once.
        m.HoldCurrentProgress(m.CurrentProgress() + amount);
        if (m.IsDone()) {
            SaveProgress();
            Report(m);
        }
        return;
    }
}

void DailyMissionController::SaveProgress() { Prefs::Of(scene()).CommitHeld(); }

// A paused game may be closed without another word.
void DailyMissionController::OnApplicationPause(bool paused) {
    if (paused) SaveProgress();
}

void DailyMissionController::OnDestroy() { SaveProgress(); }

bool DailyMissionController::CollectPrize(int id) {
    if (id < 0 || id >= static_cast<int>(todayMissions.size())) return false;
    Mission& m = todayMissions[id];
    // Only a finished mission pays, and only once.
    if (m.Collected() || !m.IsDone()) return false;
    AddCoins(scene(), m.Reward(), CoinReason::Mission);
    // The flag must be set before CheckMissions, because HasPrizeWaiting reads it; otherwise the
    // badge would stay on for the prize just paid.
    m.SetCollected(true);
    Report(m);
    CheckMissions();
    return true;
}

void DailyMissionController::Report(const Mission& m) {
    // A stored type outside the table finds no kind and is reported with an empty type name.
    const MissionKind* kind = FindMissionKind(static_cast<int>(m.type));
    MatchReport::Send(scene(), "mission",
                      {{"slot", m.missionOrder},
                       {"type", kind ? kind->name : ""},
                       {"progress", m.CurrentProgress()},
                       {"amount", m.Amount()},
                       {"done", m.IsDone()},
                       {"collected", m.Collected()}});
}

}  // namespace lb
