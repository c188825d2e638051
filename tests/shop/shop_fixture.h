// The real game scene with the shop screen in it, headless, on a fresh store.
#pragma once

#include <string>

#include "match/game_scene_fixture.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/shop_item_prefab.h"
#include "screens/shop_item_ui.h"

namespace lb::test {

struct ShopScene : GameSceneTest {
    ShopScene() : GameSceneTest(7) {}
    ShopItemUI* shop = nullptr;

    void Configure() override {
        shop = scene->FindObjectOfType<ShopItemUI>(true);
        if (!shop) shop = scene->Instantiate(Content::GetTemplate("ui/shop"))->GetComponent<ShopItemUI>();
    }
    void TearDown() override {
        PersistenData::OnCoinChange.Clear();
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
