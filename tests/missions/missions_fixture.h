// A fresh store, a pinned date and a scene per game start, with the report kept:
// enough to start the game again and again on chosen days.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"

namespace lb::test {

struct MissionsTest : ::testing::Test {
    /// The player's saves: each StartOn's world borrows them, so they outlive the worlds.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    std::unique_ptr<Scene> scene;
    MatchReport* report = nullptr;
    DailyMissionController* missions = nullptr;
    GameObject* badge = nullptr;
    std::vector<std::string> warnings;
    uint32_t seed = 3;

    /// Replaces the saves (a fresh install, or a file); the current world uses them at once.
    void UseStore(std::unique_ptr<KeyValueStore> s) {
        store = std::move(s);
        if (scene) Prefs::Use(*scene, *store);
    }

    void SetUp() override {
        scene = std::make_unique<Scene>(seed);  // until the first StartOn: for setting up the store
        Prefs::Use(*scene, *store);
        Log::SetSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Warning) warnings.emplace_back(m);
        });
    }
    void TearDown() override {
        scene.reset();
        Log::SetSink({});
    }

    /// Starts the game on `day` with `slots` missions a day (the old scene goes).
    void StartOn(LocalDate day, int slots = 3) {
        scene.reset();
        scene = std::make_unique<Scene>(seed++);
        Prefs::Use(*scene, *store);
        Device::SetTodayOverride(*scene, day);
        report = scene->AddSystem(std::make_unique<MatchReport>());
        nlohmann::json node = {
            {"name", "Missions"},
            {"components", {{{"type", "DailyMissionController"}, {"todayMissions", slots}, {"tweener", "Badge"}}}},
            {"children", {{{"name", "Badge"}, {"active", false}, {"components", {{{"type", "TweenScale"}}}}}}}};
        GameObject* root = scene->Instantiate(Template("test/missions", node));
        missions = root->GetComponent<DailyMissionController>();
        badge = root->Find("Badge");
        scene->RunFrames(1);
    }

    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : report->Events())
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    /// The slot of today's mission of a kind; -1 when the day has none.
    int SlotOf(MissionType kind) const {
        for (auto& m : missions->todayMissions)
            if (m.type == kind) return m.missionOrder;
        return -1;
    }
};

}  // namespace lb::test
