// Worlds that run at once: two game scenes in one process, side by side and on two
// threads, never see each other's game, store, day, camera shake or weapons; and the
// job runner's report lines give back each run's own lines byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "app/job_runner.h"
#include "combat/camera_shake.h"
#include "combat/camera_shake_controller.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/device/local_date.h"
#include "platform/store/prefs.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"

namespace lb::test {
namespace {

struct World {
    std::unique_ptr<Scene> scene;
    explicit World(uint32_t seed, LocalDate day) : scene(std::make_unique<Scene>(seed)) {
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        Device::SetTodayOverride(*scene, day);
        Options o;
        o.headless = true;
        o.autoplay = true;
        BuildGameScene(*scene, o);
    }
    Scene& operator*() const { return *scene; }
};

TEST(Worlds, TwoWorldsSideBySideKeepTheirOwnGameStoreDayShakeAndWeapons) {
    World a(1, {2026, 3, 5}), b(2, {2027, 1, 1});
    (*a).RunSeconds(12);  // into the first fight: weapons have dropped
    (*b).RunFrames(1);

    Game* ga = Game::instance(*a);
    Game* gb = Game::instance(*b);
    ASSERT_NE(ga, nullptr);
    ASSERT_NE(gb, nullptr);
    EXPECT_NE(ga, gb);
    EXPECT_EQ(&ga->scene(), &*a);
    EXPECT_EQ(&gb->scene(), &*b);
    ASSERT_NE(Storage::instance(*a), nullptr);
    EXPECT_NE(Storage::instance(*a), Storage::instance(*b));

    // The store and its change events.
    const int coinsB = PersistenData::Coin(*b);
    int heardInB = 0;
    PersistenData::OnCoinChange(*b).Subscribe(&heardInB, [&](int) { ++heardInB; });
    PersistenData::SetCoin(*a, coinsB + 1234);
    EXPECT_EQ(PersistenData::Coin(*a), coinsB + 1234);
    EXPECT_EQ(PersistenData::Coin(*b), coinsB);
    EXPECT_EQ(heardInB, 0);
    EXPECT_NE(&Prefs::Of(*a), &Prefs::Of(*b));

    // The day.
    EXPECT_EQ(Device::Today(*a), (LocalDate{2026, 3, 5}));
    EXPECT_EQ(Device::Today(*b), (LocalDate{2027, 1, 1}));

    // The camera shake: each world's controller, and its own jitter.
    CameraShakeController* sa = CameraShakeController::Instance(*a);
    CameraShakeController* sb = CameraShakeController::Instance(*b);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    EXPECT_NE(sa, sb);
    EXPECT_EQ(&sa->scene(), &*a);
    CameraShake::Of(*a).shakeDuration = 5;
    EXPECT_EQ(CameraShake::Of(*b).shakeDuration, 0);

    // The weapons: the fight in a dropped some; b, still in its menu, sees none of them.
    ASSERT_FALSE(Weapon::All(*a).empty());
    for (Weapon* w : Weapon::All(*a)) EXPECT_EQ(&w->scene(), &*a);
    for (Weapon* w : Weapon::All(*b)) EXPECT_EQ(&w->scene(), &*b);
    const size_t inB = Weapon::All(*b).size();
    (*a).Instantiate(Content::GetTemplate("weapons/pistol"), {0, 5, 0});
    (*a).RunFrames(1);
    EXPECT_EQ(Weapon::All(*b).size(), inB);

    // Each world tears down alone; the other plays on.
    a.scene.reset();
    (*b).RunSeconds(1);
    EXPECT_EQ(Game::instance(*b), gb);
    PersistenData::OnCoinChange(*b).Unsubscribe(&heardInB);
}

std::vector<std::string> Play(uint32_t seed, const std::filesystem::path& dir) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = seed;
    o.seedGiven = true;
    o.seconds = 20;
    o.date = LocalDate{2026, 3, 5};
    o.dataDir = dir.string();
    std::vector<std::string> lines;
    EXPECT_EQ(RunGame(o, {}, [&](const nlohmann::json& j) { lines.push_back(j.dump()); }), 0);
    return lines;
}

TEST(Worlds, TwoWorldsOnTwoThreadsPlayExactlyAsEachAlone) {
    const auto root = std::filesystem::temp_directory_path() / ("lb_worlds_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::vector<std::string> alone3 = Play(3, root / "alone3"), alone4 = Play(4, root / "alone4");
    std::vector<std::string> together3, together4;
    std::thread t3([&] { together3 = Play(3, root / "together3"); });
    std::thread t4([&] { together4 = Play(4, root / "together4"); });
    t3.join();
    t4.join();
    std::filesystem::remove_all(root);
    ASSERT_FALSE(alone3.empty());
    EXPECT_NE(alone3, alone4) << "two seeds, two games";
    EXPECT_EQ(together3, alone3);
    EXPECT_EQ(together4, alone4);
}

TEST(Worlds, AJobsLineIsTheRunsLineWithTheJobFirst) {
    struct Case {
        const char* line;
        int job;
        const char* tagged;
    };
    const Case cases[] = {
        {R"({"event":"map","t":1.5})", 0, R"({"job":0,"event":"map","t":1.5})"},
        {R"({"a":{"b":[1,2]}})", 12, R"({"job":12,"a":{"b":[1,2]}})"},
        {"{}", 3, R"({"job":3})"},
    };
    for (const Case& c : cases) {
        const std::string tagged = TagJobLine(c.line, c.job);
        EXPECT_EQ(tagged, c.tagged);
        EXPECT_EQ(nlohmann::json::parse(tagged)["job"], c.job);
    }
}

}  // namespace
}  // namespace lb::test
