// The screens the match flow talks to besides the menu and the in-game screen,
// in one include.
#pragma once

#include "screens/game_ui.h"
#include "screens/menu_visual_effect_controller.h"
#include "screens/shop_coin_ui.h"
#include "screens/watch_video_continue.h"
