/*
 * Keeps the points of a quick-play session and picks its maps. Build collects the groups,
 * ResetSessionData clears the points and shuffles the group order, and GetNextMap draws a map from
 * the front group. Kills and assists add points until IsCompleted finds the target reached. Target
 * and enemy health are worked out from the stored level on each call, so a new level counts at
 * once.
 */
#include "match/quickplay_mode.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/store/prefs.h"

namespace lb {

namespace {
constexpr const char* kLevelKey = "QuickPlayLevel";
constexpr const char* kLastGroupKey = "LastPlayedGroup";
}  // namespace

QuickplayMode::QuickplayMode(const std::vector<LevelData>& maps, Random& random, KeyValueStore& store)
    : random_(&random), store_(&store) {
    Build(maps);
}

void QuickplayMode::Build(const std::vector<LevelData>& maps) {
    for (const LevelData& m : maps) {
        // Each group is listed once however many maps it has, so large groups don't come up more
        // often.
        if (std::find(playingGroup.begin(), playingGroup.end(), m.groupID) == playingGroup.end())
            playingGroup.push_back(m.groupID);
        levelByGroup.push_back(m);
    }
}

int QuickplayMode::Level(Scene& scene) { return Prefs::Of(scene).GetInt(kLevelKey, 0); }
void QuickplayMode::SetLevel(Scene& scene, int level) { Prefs::Of(scene).SetInt(kLevelKey, level); }
int QuickplayMode::LastPlayedGroup(Scene& scene) { return Prefs::Of(scene).GetInt(kLastGroupKey, -1); }
void QuickplayMode::SetLastPlayedGroup(Scene& scene, int group) { Prefs::Of(scene).SetInt(kLastGroupKey, group); }

void QuickplayMode::SetCurrentLevelPoint(float v) {
    currentLevelPoint = v;
    OnLevelPointChange.Invoke(v, GetLevelTarget());
}

float QuickplayMode::GetLevelTarget() const {
    // Grows by 5% a level, compounded: startPoint at level 0, about 1.63 times that at level 10.
    return startPoint * std::pow(1.05f, static_cast<float>(store_->GetInt(kLevelKey, 0)));
}

float QuickplayMode::GetLevelEnemyHealth() const {
    return enemyBaseHP * std::pow(1.01f, static_cast<float>(store_->GetInt(kLevelKey, 0)));
}

void QuickplayMode::EnemyDie(bool kill) { SetCurrentLevelPoint(currentLevelPoint + (kill ? killReward : assistReward)); }

bool QuickplayMode::IsCompleted() const { return currentLevelPoint >= GetLevelTarget(); }

void QuickplayMode::ResetSessionData() {
    currentLevelPoint = 0;  // no event: the controller clears the bar itself
    random_->Shuffle(playingGroup);
    // The group played last must not open the new session if there is another. With 2 played last,
    // an order of 2, 5, 7 becomes 5, 7, 2.
    if (!playingGroup.empty() && playingGroup.front() == store_->GetInt(kLastGroupKey, -1) && playingGroup.size() > 1) {
        std::rotate(playingGroup.begin(), playingGroup.begin() + 1, playingGroup.end());
    }
    currentMapID = GetNextMap();
}

int QuickplayMode::GetNextMap() {
    if (playingGroup.empty()) return currentMapID;  // an empty pool is a content error
    int group = playingGroup.front();
    store_->SetInt(kLastGroupKey, group);
    // The used group goes to the back, so the others have their turn before it returns.
    std::rotate(playingGroup.begin(), playingGroup.begin() + 1, playingGroup.end());
    std::vector<int> ids;
    for (const LevelData& l : levelByGroup)
        if (l.groupID == group) ids.push_back(l.levelID);
    // Build adds a group only along with one of its maps, so ids has an entry to draw.
    return ids[random_->Range(0, static_cast<int>(ids.size()))];
}

}  // namespace lb
