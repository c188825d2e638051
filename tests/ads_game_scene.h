// The real game scene with simulated ad networks that load and are watched, for tests
// that need working reward videos: networks first, then the scene, as the game runner does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "app/game_runner.h"
#include "app/options.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"

namespace lb::test {

struct AdsGameScene : ::testing::Test {
    std::unique_ptr<Scene> scene;
    Game* game = nullptr;
    MatchReport* report = nullptr;

    /// Builds the scene on a fresh in-memory store; the caller asserts `game`.
    void BuildWithAds(uint32_t seed) {
        scene = std::make_unique<Scene>(seed);
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        UISystem::Install(*scene);
        InstallSimulatedAds(*scene, AdMode::House, AdViewer::Watch);
        Options o;
        o.headless = true;
        BuildGameScene(*scene, o);
        report = scene->GetSystem<MatchReport>();
        report->keepEvents = true;
        game = Game::instance(*scene);
    }
    void TearDown() override { scene.reset(); }

    size_t Count(const char* name) const {
        size_t n = 0;
        for (auto& e : report->Events()) n += e["event"] == name;
        return n;
    }
};

}  // namespace lb::test
