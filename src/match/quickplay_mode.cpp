#include "match/quickplay_mode.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/store/prefs.h"

namespace lb {

QuickplayMode::QuickplayMode(const std::vector<LevelData>& maps, Random& random) : random_(&random) { Build(maps); }

void QuickplayMode::Build(const std::vector<LevelData>& maps) {
    for (const LevelData& m : maps) {
        if (std::find(playingGroup.begin(), playingGroup.end(), m.groupID) == playingGroup.end())
            playingGroup.push_back(m.groupID);
        levelByGroup.push_back(m);
    }
}

int QuickplayMode::Level() { return Prefs::Current().GetInt("QuickPlayLevel", 0); }
void QuickplayMode::SetLevel(int level) { Prefs::Current().SetInt("QuickPlayLevel", level); }
int QuickplayMode::LastPlayedGroup() { return Prefs::Current().GetInt("LastPlayedGroup", -1); }
void QuickplayMode::SetLastPlayedGroup(int group) { Prefs::Current().SetInt("LastPlayedGroup", group); }

void QuickplayMode::SetCurrentLevelPoint(float v) {
    currentLevelPoint = v;
    OnLevelPointChange.Invoke(v, GetLevelTarget());
}

float QuickplayMode::GetLevelTarget() const {
    return startPoint * std::pow(1.05f, static_cast<float>(Level()));
}

float QuickplayMode::GetLevelEnemyHealth() const {
    return enemyBaseHP * std::pow(1.01f, static_cast<float>(Level()));
}

void QuickplayMode::EnemyDie(bool kill) { SetCurrentLevelPoint(currentLevelPoint + (kill ? killReward : assistReward)); }

bool QuickplayMode::IsCompleted() const { return currentLevelPoint >= GetLevelTarget(); }

void QuickplayMode::ResetSessionData() {
    currentLevelPoint = 0;  // no event: the controller clears the bar itself
    random_->Shuffle(playingGroup);
    if (!playingGroup.empty() && playingGroup.front() == LastPlayedGroup() && playingGroup.size() > 1) {
        std::rotate(playingGroup.begin(), playingGroup.begin() + 1, playingGroup.end());
    }
    currentMapID = GetNextMap();
}

int QuickplayMode::GetNextMap() {
    if (playingGroup.empty()) return currentMapID;  // an empty pool is a content error
    int group = playingGroup.front();
    SetLastPlayedGroup(group);
    std::rotate(playingGroup.begin(), playingGroup.begin() + 1, playingGroup.end());
    std::vector<int> ids;
    for (const LevelData& l : levelByGroup)
        if (l.groupID == group) ids.push_back(l.levelID);
    return ids[random_->Range(0, static_cast<int>(ids.size()))];
}

}  // namespace lb
