// Small helpers the shop screens share: button wiring, coin payments and texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Component;
class GameObject;
class Scene;

/// Runs `action` on each click of `button` (its UIButton, else its touch area).
void BindTap(Component* owner, GameObject* button, std::function<void()> action);
/// Adds `change` (negative to spend) to the player's coins.
void ChangeCoins(Scene& scene, int change);
/// A text of the shop screens in the player's language.
std::string ShopText(std::string_view key, const std::vector<std::string>& args = {});

}  // namespace lb
