// Quick play: an endless ladder of levels. Points from opponents' deaths reach
// a target that grows with the level; each wave is played on a map of the next
// group of a shuffled rotation.
#pragma once

#include <vector>

#include "platform/core/event.h"

namespace lb {

class Random;

class QuickplayMode {
public:
    struct LevelData {
        int groupID = 0;
        int levelID = 0;
    };

    /// Builds the rotation from the map pool: each map's (backgroundID, id), in pool order.
    QuickplayMode(const std::vector<LevelData>& maps, Random& random);

    float startPoint = 100;
    float killReward = 100;
    float assistReward = 50;
    float enemyBaseHP = 100;
    float playerBaseHP = 150;
    float currentLevelPoint = 0;
    int currentMapID = 0;
    std::vector<int> playingGroup;
    std::vector<LevelData> levelByGroup;
    Event<float, float> OnLevelPointChange;

    static int Level();
    static void SetLevel(int level);
    static int LastPlayedGroup();
    static void SetLastPlayedGroup(int group);

    float CurrentLevelPoint() const { return currentLevelPoint; }
    void SetCurrentLevelPoint(float v);

    float GetLevelTarget() const;
    float GetLevelEnemyHealth() const;
    void EnemyDie(bool kill);
    bool IsCompleted() const;
    void ResetSessionData();
    int GetNextMap();
    void NextMap() { currentMapID = GetNextMap(); }

private:
    void Build(const std::vector<LevelData>& maps);
    Random* random_;
};

}  // namespace lb
