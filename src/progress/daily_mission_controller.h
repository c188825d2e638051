// The day's missions: rolled over at start when the device's date is later than
// the day they were made, advanced by gameplay's progress reports, signalled by
// the menu's badge while a finished one waits, and collected for coins.
// Reports come many times a second in a fight, and a commit of the store syncs
// the disk, so progress is held in memory and saved at the fight's pauses (wave
// and match ends, leaving play), when a mission is done and when the game goes;
// a crash loses at most the progress since then, never coins.
//
// Template fields: "todayMissions" (the number of slots a day, 1 to 7; none when
// absent, so a bare controller in a test scene draws nothing), "tweener" (path to
// the badge's scale tween; the badge is the tween's object).
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/device/local_date.h"
#include "progress/mission.h"

namespace lb {

class TweenScale;

class DailyMissionController : public Component {
public:
    LB_COMPONENT(DailyMissionController)
    static constexpr int kMaxMissions = kMissionKindCount;  // the kinds of one day are all different
    static constexpr const char* kMissionDayKey = "MissionDay";

    std::vector<Mission> todayMissions;
    TweenScale* tweener = nullptr;

    /// The day the missions were made, stored as "day:month:year"; nullopt when the stored
    /// text is not three integers (1 January 1970 when nothing is stored).
    std::optional<LocalDate> MissionDay();
    void SetMissionDay(const LocalDate& d);

    /// New missions when `today` is later than MissionDay (or it cannot be read), else the
    /// stored ones.
    void RollOver(const LocalDate& today);
    /// Shows the badge while a done mission is not collected, else hides it.
    virtual void CheckMissions();
    /// Adds to the first open (not done) mission of the kind; other reports are dropped.
    /// The progress is held until SaveProgress, except that a mission done by it is saved at once.
    virtual void AddMissionProgress(MissionType type, float amount);
    /// Writes the progress held since the last save, in one commit.
    void SaveProgress();
    /// Pays the reward of slot `id` once it is done; false when it is not done, already
    /// collected or no such slot.
    bool CollectPrize(int id);
    /// Some mission is done and not collected.
    bool HasPrizeWaiting() const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void Report(const Mission& m);
    int slots_ = 0;
};

}  // namespace lb
