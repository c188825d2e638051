#include "app/autostart.h"

#include "match/game.h"
#include "platform/core/scene.h"
#include "screens/daily_reward_ui.h"
#include "screens/ingame_ui.h"
#include "screens/menu_ui.h"

namespace lb {

void AutoStart::LateFrame(Scene& scene) {
    Game* game = Game::instance(scene);
    if (!game || !game->IsStarted()) return;
    if (game->MatchOver()) {
        if (!sawOver_) ++finished_;
        sawOver_ = true;
        if (replay_) {
            // The results' Replay button, as a finger would press it.
            if (game->ingameUI) {
                game->ingameUI->Replay();
            } else {
                game->ResumeGame();
                game->StartNewGame();
            }
        }
        return;
    }
    sawOver_ = false;
    if (game->InMenu()) {
        // The day's reward calendar covers the menu: collect it (the single amount) first.
        if (auto* reward = scene.FindObjectOfType<DailyRewardUI>(); reward && reward->IsShown()) {
            reward->Collect();
            return;
        }
        if (game->menuUI) game->menuUI->PlayGame();
        else game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    } else if (game->WaitingForTouch()) {
        game->TouchToStartGame();
    }
}

}  // namespace lb
