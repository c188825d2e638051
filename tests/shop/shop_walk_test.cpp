// The whole way from coins to a match: a script taps through the shop and the
// weapon choice of the real scene (headless, simulated ads whose viewer watches),
// and every stored value and report event is checked at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game_runner.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "services/game_untils.h"

using namespace lb;

namespace {
std::string ReadWalk() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "shop_walk.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> Named(const MatchReport& r, const char* name) {
    std::vector<nlohmann::json> out;
    for (auto& e : r.Events())
        if (e["event"] == name) out.push_back(e);
    return out;
}
}  // namespace

TEST(ShopWalk, FromTwentyThousandCoinsToARifleAtLevelFive) {
    auto scene = std::make_unique<Scene>(4);
    Prefs::Use(*scene, KeyValueStore::OpenInMemory());
    PersistenData::SetCoin(*scene, 20000);
    UISystem::Install(*scene);
    Options o;
    o.headless = true;
    o.adViewer = "skip";  // until the script says watch
    InstallDesktopServices(*scene, o, nullptr);
    BuildGameScene(*scene, o);
    auto* report = scene->GetSystem<MatchReport>();
    report->keepEvents = true;
    ScriptParse p = ParseScript(ReadWalk());
    ASSERT_EQ(p.error, "");
    auto* driver = scene->AddSystem(std::make_unique<ScriptDriver>(p.steps));
    driver->adViewer = [s = scene.get()](const std::string& mode) {
        AdViewer v;
        if (GameUntils* ads = GameUntils::Existing(*s); ads && ParseAdViewer(mode, v)) ads->SetAdViewer(v);
    };
    for (int i = 0; i < 60 * 90 && !driver->Finished(); ++i) scene->Frame(1.0f / 60.0f);
    ASSERT_TRUE(driver->Finished());
    ASSERT_EQ(driver->ExitCode(), 0) << driver->Error();

    // The day's reward (100), the rifle (700), four coin upgrades from level 0 to 4
    // (700, 875, 1094, 1367), the video upgrade (no coins), the bandana (500), two heals.
    EXPECT_EQ(PersistenData::Coin(*scene), 20000 + 100 - 700 - (700 + 875 + 1094 + 1367) - 500 - 2 * 300);
    EXPECT_EQ(PersistenData::GetWeaponLevel(*scene, 3), 5);
    EXPECT_EQ(PersistenData::UsingWeapon(*scene), 3);
    EXPECT_EQ(PersistenData::GetOutfitLevel(*scene, 1), 0);
    EXPECT_EQ(PersistenData::UsingOutfit(*scene), 1);
    // The two bought heals went into the match's stock at its start.
    EXPECT_EQ(Prefs::Of(*scene).GetInt("PowerUpHeal", 0), 0);
    EXPECT_EQ(PersistenData::HealPowerUps(*scene), 5);

    auto shop = Named(*report, "shop");
    std::vector<std::string> actions;
    for (auto& e : shop) actions.push_back(e["action"].get<std::string>() + " " + e["kind"].get<std::string>());
    EXPECT_EQ(actions, (std::vector<std::string>{"buy weapon", "upgrade weapon", "upgrade weapon", "upgrade weapon",
                                                 "upgrade weapon", "upgrade weapon", "buy outfit", "equip outfit",
                                                 "buy powerup", "buy powerup"}));
    ASSERT_GE(shop.size(), 6u);
    EXPECT_EQ(shop[5]["level"], 5);
    EXPECT_EQ(shop[5]["price"], 0);  // the milestone cost the video alone

    auto eq = Named(*report, "equip_weapon");
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0]["id"], 3);
    EXPECT_EQ(eq[0]["level"], 5);
    EXPECT_EQ(eq[0]["source"], "choice");
    CharacterInformation* player = Game::instance(*scene)->Player();
    ASSERT_NE(player, nullptr);
    Weapon* held = player->gameObject()->GetComponent<CharacterFighting>()->weapon.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->id, 3);
    EXPECT_EQ(held->Level, 5);
    GameObject* heal = ScriptDriver::Resolve(*scene, "ControlOverlay/PowerUps/Heal/Count");
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->GetComponent<UILabel>()->GetText(), "x5");

    scene.reset();
}
