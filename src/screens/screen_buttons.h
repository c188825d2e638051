// Wiring a screen's buttons: a click on the object (its UIButton, else its touch
// area) runs the screen's operation.
#pragma once

#include <functional>

namespace lb {

class Component;
class GameObject;

/// Runs `action` on each click of `button`; the subscription belongs to `owner`.
/// Objects without a touch area get one (the size of their widget).
void BindButton(Component* owner, GameObject* button, std::function<void()> action);

}  // namespace lb
