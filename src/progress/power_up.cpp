/*
 * Turns catalogue entries into power-ups and keeps a count for each kind in the preference store.
 * Reading and writing a count both go through PrefKey, so they meet at the same entry.
 */
#include "progress/power_up.h"

#include "platform/core/content.h"
#include "platform/store/prefs.h"

namespace lb {

const char* PowerUpTypeName(PowerUpType t) {
    // These names are part of the stored keys: after a rename, a count saved under the old name
    // would read as 0.
    switch (t) {
        case PowerUpType::Heal: return "Heal";
        case PowerUpType::Immortal: return "Immortal";
        case PowerUpType::Freeze: return "Freeze";
    }
    // Reached only by a value outside the enum, which then shares Heal's name and so its stored
    // count.
    return "Heal";
}

std::string PowerUp::PrefKey() const { return std::string("PowerUp") + PowerUpTypeName(type); }
int PowerUp::Amount(Scene& scene) const { return Prefs::Of(scene).GetInt(PrefKey(), 0); }
void PowerUp::SetAmount(Scene& scene, int n) const { Prefs::Of(scene).SetInt(PrefKey(), n); }

PowerUp PowerUp::FromContent(const ContentReader& r) {
    PowerUp p;
    std::string t = r.RequireString("type");
    if (t == "Heal") p.type = PowerUpType::Heal;
    else if (t == "Immortal") p.type = PowerUpType::Immortal;
    else if (t == "Freeze") p.type = PowerUpType::Freeze;
    else r.Fail("type", "expected Heal, Immortal or Freeze");
    p.itemName = r.String("itemName");
    p.price = r.IntIn("price", 0, 0, 1000000000);
    p.desc = r.String("desc");
    p.sprName = r.String("sprName");
    return p;
}

}  // namespace lb
