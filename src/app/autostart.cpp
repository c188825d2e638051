#include "app/autostart.h"

#include "match/game.h"
#include "platform/core/scene.h"

namespace lb {

void AutoStart::LateFrame(Scene&) {
    Game* game = Game::instance;
    if (!game || !game->IsStarted()) return;
    if (game->MatchOver()) {
        if (!sawOver_) ++finished_;
        sawOver_ = true;
        if (replay_) {
            game->ResumeGame();
            game->StartNewGame();
        }
        return;
    }
    sawOver_ = false;
    if (game->InMenu()) {
        game->LoadGameplay(Game::GameplayMode::QUICK_PLAY, -1);
    } else if (game->WaitingForTouch()) {
        game->TouchToStartGame();
    }
}

}  // namespace lb
