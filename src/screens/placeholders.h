// Screens and services the match flow talks to whose behaviour arrives with later
// work. No scene holds them yet, so the controller's calls are skipped.
#pragma once

#include <vector>

#include "screens/game_ui.h"
#include "screens/shop_coin_ui.h"
#include "screens/watch_video_continue.h"

namespace lb {

class MenuVisualEffectController : public Component {
public:
    LB_COMPONENT(MenuVisualEffectController)
    virtual void Show(bool /*start*/) {}
    virtual void Hide() {}
};

}  // namespace lb
