// The kind of good a shop tab lists and a shop tile or the detail view shows.
#pragma once

namespace lb {

enum class ShopItemType { Outfit = 0, Weapon = 1, PowerUp = 2 };

/// "outfit", "weapon", "powerup": the `kind` of the shop report event.
const char* ShopItemKindName(ShopItemType type);

}  // namespace lb
