// The real game scene with the UI and a script playing the player's finger, on a
// pinned date and a store that survives from one start to the next.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"

namespace lb::test {

struct ScreensOnADay : ::testing::Test {
    /// The player's saves: each StartOn's world borrows them, so they outlive the worlds.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    std::unique_ptr<Scene> scene;
    ScriptDriver* driver = nullptr;
    MatchReport* report = nullptr;
    uint32_t seed = 11;

    /// Replaces the saves (a fresh install, or a file); the current world uses them at once.
    void UseStore(std::unique_ptr<KeyValueStore> s) {
        store = std::move(s);
        if (scene) Prefs::Use(*scene, *store);
    }

    void SetUp() override {
        scene = std::make_unique<Scene>(seed);  // until the first StartOn: for setting up the store
        Prefs::Use(*scene, *store);
        Log::SetLevel(LogLevel::Warning);
    }
    void TearDown() override {
        scene.reset();
        Log::SetLevel(LogLevel::Info);
    }

    /// Starts the game on `day` with a script (the old scene goes; the store stays),
    /// optionally with the simulated ad networks.
    void StartOn(LocalDate day, const std::string& script = "",
                 std::optional<std::pair<AdMode, AdViewer>> ads = std::nullopt) {
        scene.reset();
        scene = std::make_unique<Scene>(seed);
        Prefs::Use(*scene, *store);
        Device::SetTodayOverride(*scene, day);
        UISystem::Install(*scene);
        if (ads) InstallSimulatedAds(*scene, ads->first, ads->second);
        Options o;
        o.headless = true;
        BuildGameScene(*scene, o);
        report = scene->GetSystem<MatchReport>();
        report->keepEvents = true;
        ScriptParse p = ParseScript(script.empty() ? "0 wait Menu\n" : script);
        ASSERT_EQ(p.error, "");
        driver = scene->AddSystem(std::make_unique<ScriptDriver>(p.steps));
        scene->RunFrames(1);
    }
    /// Plays the script to its end (or `seconds` of game time).
    void Play(float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !driver->Finished(); ++i) scene->RunFrames(1);
        ASSERT_EQ(driver->Error(), "");
    }
    GameObject* At(const std::string& path) const { return ScriptDriver::Resolve(*scene, path); }
    std::string Text(const std::string& path) const {
        GameObject* g = At(path);
        auto* l = g ? g->GetComponent<UILabel>() : nullptr;
        return l ? l->GetText() : "<no label at " + path + ">";
    }
    Color ColorOf(const std::string& path) const {
        GameObject* g = At(path);
        auto* w = g ? g->GetComponent<UIWidget>() : nullptr;
        return w ? w->color : Color();
    }
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : report->Events())
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    DailyMissionController* Missions() const { return Game::instance(*scene) ? Game::instance(*scene)->dailyMission : nullptr; }
};

}  // namespace lb::test
