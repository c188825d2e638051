#include "screens/shop_support.h"

#include <map>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"

namespace lb {

void BindTap(Component* owner, GameObject* button, std::function<void()> action) {
    if (!button) return;
    if (auto* b = button->GetComponent<UIButton>()) {
        b->onClick.Subscribe(owner, action);
        return;
    }
    auto* area = button->GetComponent<UITouchArea>();
    if (!area) area = button->AddComponent<UITouchArea>();
    area->onClick.Subscribe(owner, action);
}

void ChangeCoins(Scene&, int change) { PersistenData::SetCoin(PersistenData::Coin() + change); }

std::string ShopText(std::string_view key, const std::vector<std::string>& args) {
    static const std::map<std::string, std::string, std::less<>> english{
        {"shop.not_unlocked", "Not Unlocked"}, {"shop.equip", "Equip"}, {"shop.equipping", "Equiping"},
        {"choice.no_weapon", "No Weapon"}, {"choice.level", "Level {0}"}};
    auto it = english.find(key);
    std::string s = it == english.end() ? std::string(key) : it->second;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string tag = "{" + std::to_string(i) + "}";
        if (auto p = s.find(tag); p != std::string::npos) s.replace(p, tag.size(), args[i]);
    }
    return s;
}

}  // namespace lb
