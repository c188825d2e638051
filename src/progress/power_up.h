// A power-up kind as the shop offers it, with its count of bought-but-unused items.
#pragma once

#include <string>

namespace lb {

class Scene;

class ContentReader;

enum class PowerUpType { Heal = 0, Immortal = 1, Freeze = 2 };

const char* PowerUpTypeName(PowerUpType t);

struct PowerUp {
    PowerUpType type = PowerUpType::Heal;
    std::string itemName;
    int price = 0;
    std::string desc;
    std::string sprName;

    /// "PowerUp" and the type's name: "PowerUpHeal", "PowerUpImmortal", "PowerUpFreeze".
    std::string PrefKey() const;
    /// Bought in the shop and not yet moved into the play stock.
    int Amount(Scene& scene) const;
    void SetAmount(Scene& scene, int n) const;

    static PowerUp FromContent(const ContentReader& r);
};

}  // namespace lb
