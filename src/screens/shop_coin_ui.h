// The coin counter at the top right of the menu and the results: counts toward the
// stored balance a fifteenth of each change per frame, at least one coin per frame,
// and stops exactly at the balance. It keeps listening while hidden.
#pragma once

#include "screens/game_ui.h"

namespace lb {

class UILabel;

class ShopCoinUI : public GameUI {
public:
    LB_COMPONENT(ShopCoinUI)
    static constexpr int kSteps = 15;

    UILabel* lbCoin = nullptr;
    GameObject* coinTopRight = nullptr;
    int currentCoinShow = 0;
    int currentAdd = 0;

    void ShowCoinTopRight(bool flag);
    void Show() override { ShowCoinTopRight(true); }
    void Hide() override { ShowCoinTopRight(false); }
    void OnChangeCoin(int coin);
    void ShowCoin();
    /// The balance the counter is heading for.
    int Target() const { return target_; }

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int target_ = 0;
};

}  // namespace lb
