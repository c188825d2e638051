// Daily missions, as far as gameplay reports progress to them. The missions
// themselves arrive with the daily-missions work; no scene holds one yet.
#pragma once

#include "platform/core/component.h"

namespace lb {

enum class MissionType { Kill = 0, Shoot = 1, Win = 2, DealDamage = 3, Run = 4, PickUpWeapon = 5, Headshot = 6 };

class DailyMissionController : public Component {
public:
    LB_COMPONENT(DailyMissionController)
    virtual void CheckMissions() {}
    virtual void AddMissionProgress(MissionType /*kind*/, float /*amount*/) {}
};

}  // namespace lb
