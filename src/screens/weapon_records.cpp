/*
 * Fills Weapon objects from the JSON of each template's root Weapon component.
 */
#include "screens/weapon_records.h"

#include "combat/weapon.h"
#include "platform/core/content.h"

namespace lb {

std::unique_ptr<Weapon> WeaponRecord(const Template& t) {
    const nlohmann::json* c = t.RootComponent("Weapon");
    if (!c) return nullptr;
    auto w = std::make_unique<Weapon>();
    w->LoadRecord(ContentReader(*c, t.Path(), "Weapon"));
    return w;
}

// Skipped templates leave no gap, so an index in the result need not match the one in the input.
std::vector<std::unique_ptr<Weapon>> WeaponRecords(const std::vector<const Template*>& templates) {
    std::vector<std::unique_ptr<Weapon>> out;
    for (const Template* t : templates)
        if (t)
            if (auto w = WeaponRecord(*t)) out.push_back(std::move(w));
    return out;
}

}  // namespace lb
