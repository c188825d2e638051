#include "screens/shop_coin_ui.h"

#include <algorithm>
#include <string>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"

namespace lb {

LB_REGISTER_COMPONENT(ShopCoinUI);

void ShopCoinUI::Load(const ContentReader& r) {
    GameUI::Load(r);
    lbCoin = r.ComponentAt<UILabel>("lbCoin");
    coinTopRight = r.ObjectAt("coinTopRight");
    if (!lbCoin) r.Fail("lbCoin", "missing: the label of the amount");
    if (!coinTopRight) r.Fail("coinTopRight", "missing: the counter's panel");
    Panel = coinTopRight;
}

void ShopCoinUI::Awake() {
    PersistenData::OnCoinChange(scene()).Subscribe(this, [this](int c) { OnChangeCoin(c); });
    GameUI::Awake();
}

void ShopCoinUI::OnDestroy() { PersistenData::OnCoinChange(scene()).Unsubscribe(this); }

void ShopCoinUI::Start() {
    currentCoinShow = target_ = PersistenData::Coin(scene());
    ShowCoin();
}

void ShopCoinUI::ShowCoinTopRight(bool flag) {
    SetScreenPanel(scene(), coinTopRight, screenName, flag);
}

void ShopCoinUI::ShowCoin() {
    if (lbCoin) lbCoin->SetText(std::to_string(currentCoinShow));
}

void ShopCoinUI::OnChangeCoin(int coin) {
    target_ = coin;
    currentAdd = (coin - currentCoinShow) / kSteps;
    // A change under fifteen coins would give a step of 0 and leave the counter behind.
    if (currentAdd == 0 && coin != currentCoinShow) currentAdd = coin > currentCoinShow ? 1 : -1;
}

void ShopCoinUI::Update() {
    if (currentCoinShow == target_) return;
    // Each step stops at the balance; a step pointing away from it (the balance moved the
    // other way since) lands on it at once.
    if (currentAdd > 0 && currentCoinShow < target_) currentCoinShow = std::min(currentCoinShow + currentAdd, target_);
    else if (currentAdd < 0 && currentCoinShow > target_) currentCoinShow = std::max(currentCoinShow + currentAdd, target_);
    else currentCoinShow = target_;
    ShowCoin();
}

}  // namespace lb
