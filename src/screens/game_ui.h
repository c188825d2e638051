// Base of every screen: a screen is shown and hidden by activating its object.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace lb {

class GameUI : public Component {
public:
    virtual void Show() { gameObject()->SetActive(true); }
    virtual void Hide() { gameObject()->SetActive(false); }
    bool IsShown() const { return gameObject()->activeSelf(); }
};

}  // namespace lb
