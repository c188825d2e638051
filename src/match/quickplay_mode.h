// Quick play: an endless ladder of levels. Points from opponents' deaths reach
// a target that grows with the level; each wave is played on a map of the next
// group of a shuffled rotation.
#pragma once

#include <vector>

#include "platform/core/event.h"

namespace lb {

class KeyValueStore;
class Random;
class Scene;

class QuickplayMode {
public:
    struct LevelData {
        int groupID = 0;
        int levelID = 0;
    };

    /// Builds the rotation from the map pool: each map's (backgroundID, id), in pool order.
    /// The level and the last group played are read from and kept in `store`.
    QuickplayMode(const std::vector<LevelData>& maps, Random& random, KeyValueStore& store);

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

    static int Level(Scene& scene);
    static void SetLevel(Scene& scene, int level);
    static int LastPlayedGroup(Scene& scene);
    static void SetLastPlayedGroup(Scene& scene, int group);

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
    KeyValueStore* store_;
};

}  // namespace lb
