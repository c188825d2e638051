// The real game scene, headless, with its report kept in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "progress/persisten_data.h"

namespace lb::test {

// Each test gets a fresh scene and store, so no progress or events carry over. A derived fixture
// supplies the seed and may override Configure.
struct GameSceneTest : ::testing::Test {
    explicit GameSceneTest(uint32_t seed) : seed_(seed) {}

    std::unique_ptr<Scene> scene;
    MatchReport* report = nullptr;
    Game* game = nullptr;

    /// Runs after the scene is built, before its first frame.
    virtual void Configure() {}

    void SetUp() override {
        scene = std::make_unique<Scene>(seed_);
        // In place before saved progress is touched, so tests write no save file.
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        PersistenData::SaveRewardProgress(*scene, 0);  // today's reward is taken: no calendar over the menu
        Options o;
        o.headless = true;
        BuildGameScene(*scene, o);
        report = scene->GetSystem<MatchReport>();
        // Switched on before the first frame, so that frame's events can be found too.
        report->keepEvents = true;
        game = Game::instance(*scene);
        ASSERT_NE(game, nullptr);
        Configure();
        scene->RunFrames(1);
    }
    // The report and game pointers lead into the scene and must not be used after this.
    void TearDown() override { scene.reset(); }

    // Returns copies in report order, which stay valid while the match adds more events.
    std::vector<nlohmann::json> EventsNamed(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : report->Events())
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    size_t Count(const std::string& name) const { return EventsNamed(name).size(); }
    double TimeOf(const std::string& name, size_t index = 0) const {
        auto ev = EventsNamed(name);
        // A missing event gives -1 instead of an out-of-range read, so a time comparison simply
        // fails.
        return index < ev.size() ? ev[index]["t"].get<double>() : -1;
    }

private:
    uint32_t seed_;
};

}  // namespace lb::test
