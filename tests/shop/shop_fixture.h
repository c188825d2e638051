// The real game scene with the shop screen in it, headless, on a fresh store.
#pragma once

#include <memory>
#include <string>

#include "app/game_runner.h"
#include "app/options.h"
#include "match/game_scene_fixture.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/shop_item_prefab.h"
#include "screens/shop_item_ui.h"
#include "services/game_untils.h"

namespace lb::test {

struct ShopScene : GameSceneTest {
    ShopScene() : GameSceneTest(7) {}
    ShopItemUI* shop = nullptr;

    void Configure() override {
        shop = scene->FindObjectOfType<ShopItemUI>(true);
        if (!shop) shop = scene->Instantiate(Content::GetTemplate("ui/shop"))->GetComponent<ShopItemUI>();
    }
    void TearDown() override {
        PersistenData::OnCoinChange(*scene).Clear();
        GameSceneTest::TearDown();
    }

    /// Opens the shop on a tab and taps the tile of the good with this catalogue index.
    void Open(ShopItemType tab, size_t tile = 0) {
        shop->ShowShop();
        shop->Show(tab);
        scene->RunFrames(2);
        ASSERT_LT(tile, shop->currentListing.size());
        shop->currentListing[tile]->ClickItem();
    }
    static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
    static std::string Text(UILabel* l) { return l ? l->GetText() : std::string("<none>"); }
};

}  // namespace lb::test

namespace lb::test {

/// The game scene with the simulated ad networks of the desktop game; videos are
/// handled by the simulated viewer the test sets.
struct AdsScene : ::testing::Test {
    std::unique_ptr<Scene> scene;
    MatchReport* report = nullptr;
    Game* game = nullptr;

    void SetUp() override {
        scene = std::make_unique<Scene>(11);
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        Options o;
        o.headless = true;
        InstallDesktopServices(*scene, o, nullptr);
        BuildGameScene(*scene, o);
        report = scene->GetSystem<MatchReport>();
        report->keepEvents = true;
        game = Game::instance(*scene);
        game->AllowComputer = false;
        // Past the first loads of the simulated networks.
        scene->RunSeconds(2.0f);
    }
    void TearDown() override {
        scene.reset();
    }
    void Viewer(AdViewer v) { GameUntils::Instance(*scene)->SetAdViewer(v); }
    /// Long enough for a rewarded card to pay and close.
    void SitThroughAVideo() { scene->RunSeconds(8.0f); }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& e : report->Events()) n += e["event"] == name;
        return n;
    }
};

}  // namespace lb::test
