#include "app/autostart.h"

#include "match/game.h"
#include "platform/core/scene.h"
#include "screens/ingame_ui.h"
#include "screens/menu_ui.h"

namespace lb {

void AutoStart::LateFrame(Scene&) {
    Game* game = Game::instance;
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
        if (game->menuUI) game->menuUI->PlayGame();
        else game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    } else if (game->WaitingForTouch()) {
        game->TouchToStartGame();
    }
}

}  // namespace lb
