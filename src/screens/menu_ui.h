// The main menu screen. Its buttons and panels arrive with the menu screen work;
// the game controller only shows and hides it.
#pragma once

#include "screens/game_ui.h"

namespace lb {

class MenuUI : public GameUI {
public:
    LB_COMPONENT(MenuUI)
};

}  // namespace lb
