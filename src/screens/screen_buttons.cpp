/*
 * Subscribes an action to exactly one click source per object, the UIButton if there is one, and
 * ignores a null button so callers can pass optional objects unchecked.
 */
#include "screens/screen_buttons.h"

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace lb {

void BindButton(Component* owner, GameObject* button, std::function<void()> action) {
    if (!button) return;
    if (auto* b = button->GetComponent<UIButton>()) {
        b->onClick.Subscribe(owner, std::move(action));
        return;
    }
    auto* area = button->GetComponent<UITouchArea>();
    if (!area) area = button->AddComponent<UITouchArea>();
    area->onClick.Subscribe(owner, std::move(action));
}

}  // namespace lb
