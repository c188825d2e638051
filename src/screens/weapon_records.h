// Weapon catalogue records read straight from weapon templates, without building
// the weapons: what the shop, the weapon choice and the backpack show.
#pragma once

#include <memory>
#include <vector>

namespace lb {

class Template;
class Weapon;

/// The record of a weapon template's Weapon component; null when it has none.
std::unique_ptr<Weapon> WeaponRecord(const Template& weaponTemplate);
/// The records of a list of templates, in list order (templates without a weapon are left out).
std::vector<std::unique_ptr<Weapon>> WeaponRecords(const std::vector<const Template*>& templates);

}  // namespace lb
