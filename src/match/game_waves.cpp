// Waves, deaths and the end of a match.
#include <algorithm>

#include "body/character_information.h"
#include "body/character_ragdoll.h"
#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/projectiles.h"
#include "combat/weapon.h"
#include "control/controller.h"
#include "match/game.h"
#include "match/map.h"
#include "match/match_report.h"
#include "platform/core/scene.h"
#include "platform/ui/tween.h"
#include "progress/daily_mission_controller.h"
#include "screens/ingame_ui.h"
#include "screens/backpack_ui.h"
#include "screens/placeholders.h"

namespace lb {

namespace {
constexpr float kRespawnOfferDelay = 0.5f;
constexpr float kSlowMotionScale = 0.5f;
constexpr float kSlowMotionStep = 1.0f / 120.0f;
constexpr float kNormalStep = 1.0f / 60.0f;
constexpr float kMapSlideWait = 0.8f;
constexpr float kResultsDelay = 2.5f;
constexpr Vec3 kMapSlideStart{0, 0, -100};
}  // namespace

const std::vector<std::string>& Game::Taunts() {
    static const std::vector<std::string> t = {"Good!",    "You got'em",  "Get rekt",    "Next! Please",
                                               "Too Easy", "I want more!", "Look at me!", "Master of stickman"};
    return t;
}

void Game::OnStickmanDie(CharacterInformation* caller, CharacterInformation* attacker) {
    auto slotOf = [this](CharacterInformation* c) -> nlohmann::json {
        for (int i = 0; i < kSlots; ++i)
            if (c && players[i].Get() == c) return i;
        return nullptr;
    };
    MatchReport::Send(scene(), "death", {{"victim", slotOf(caller)}, {"killer", slotOf(attacker)}});
    CharacterInformation* player = Player();
    // Counted before the end-of-match check: a kill in the last seconds of a match is paid
    // on the results, so the day's mission counts it too.
    if (attacker && attacker != caller && attacker == player && dailyMission)
        dailyMission->AddMissionProgress(MissionType::Kill, 1);
    if (callingEndGame) return;
    if (playingMode != GameplayMode::QUICK_PLAY) return;
    if (caller == player) {
        // The wave was cleared before this death: the next wave brings the player back.
        if (nextGameCoro.IsRunning()) return;
        Invoke([this] { ShowCallRespawn(); }, kRespawnOfferDelay);
        return;
    }
    if (!player || !player->isAlive) return;
    gameSession->EnemyDie(attacker != nullptr && attacker == player);
    if (AlivePlayers() > 1) return;
    WaveCleared();
}

void Game::WaveCleared() {
    MatchReport::Send(scene(), "wave_cleared", {{"points", gameSession->CurrentLevelPoint()}});
    StopHarm();
    if (dailyMission) dailyMission->SaveProgress();
    if (gameSession->IsCompleted()) {
        isWinQuickPlay = true;
        EndGame();
        return;
    }
    nextGameCoro.Stop();
    nextGameCoro = StartRoutine(coroNextWave());
}

void Game::ShowCallRespawn() {
    // Without a revive offer in the scene the death is final, as if the offer were declined.
    if (alreadyShowRespawn || !watchToContinue) {
        EndGame();
        return;
    }
    alreadyShowRespawn = true;
    for (auto& p : players)
        if (p) p->Freeze(true);
    if (playerController) playerController->HideController(false);
    watchToContinue->ShowPanel();
}

void Game::Revie() {
    if (playerController) playerController->Revive();
    if (watchToContinue) watchToContinue->HidePanel();
    for (auto& p : players)
        if (p) p->DeFreeze();
    // The last opponents died while the player lay dead: no death is left to judge the wave.
    CharacterInformation* player = Player();
    if (player && player->isAlive && AlivePlayers() <= 1 && !callingEndGame && !endgameCoro.IsRunning() &&
        !nextGameCoro.IsRunning())
        WaveCleared();
}

void Game::DestroyProjectiles() { Bullet::DestroyAll(scene()); }

Routine Game::coroNextWave() {
    ClearBoxes();
    const auto& taunts = Taunts();
    ShowTime(taunts[scene().random.Range(0, static_cast<int>(taunts.size()))], 0.5f);
    scene().time.timeScale = kSlowMotionScale;
    scene().time.fixedDeltaTime = kSlowMotionStep;
    if (CharacterInformation* player = Player()) player->waves += 1;
    allowSpawn = false;
    co_await WaitRealSeconds(1.0f);
    scene().time.timeScale = 1;
    scene().time.fixedDeltaTime = kNormalStep;
    DestroyProjectiles();
    for (auto& p : players) {
        if (!p) continue;
        if (auto* f = p->gameObject()->GetComponent<CharacterFighting>()) f->DropWeapon();
        p->Freeze(false);
        // The fallen get up for the next wave: every stickman slides in standing.
        if (auto* ragdoll = p->gameObject()->GetComponent<CharacterRagdoll>()) ragdoll->StandPose();
    }
    for (auto& w : weaponCreated)
        if (auto* wp = w.Get()) scene().Destroy(wp->gameObject());
    weaponCreated.clear();
    ShowTime("", 0.5f);
    gameSession->NextMap();
    CreateSession();
    Map* map = playingMap.Get();
    if (map) {
        map->PrepareToTween();
        if (TweenPosition* tw = map->tweener) {
            tw->transform().SetPosition(kMapSlideStart);
            tw->from = tw->transform().LocalPosition();
            tw->to = Vec3::Zero();
            tw->ResetToBeginning();
            tw->PlayForward();
        }
        // The spawn points ride on the map, which now waits at its slide start: aim the stickmen at
        // where the points will be once it has slid home, not at where they are now.
        const Vec3 slideLeft = map->tweener ? map->tweener->transform().Position() - map->tweener->to : Vec3::Zero();
        for (int i = 0; i < kSlots; ++i) {
            CharacterInformation* p = players[i].Get();
            if (!p || !p->tweener || i >= static_cast<int>(map->spawnPosition.size())) continue;
            TweenPosition* tw = p->tweener;
            tw->from = tw->transform().LocalPosition();
            Vec3 rigLocal = p->mainRig ? p->mainRig->gameObject()->transform().LocalPosition() : Vec3::Zero();
            tw->to = map->spawnPosition[i]->transform().Position() - slideLeft - rigLocal;
            tw->ResetToBeginning();
            tw->PlayForward();
        }
    }
    co_await WaitSeconds(kMapSlideWait);
    if (Map* m = playingMap.Get()) m->DoneTween();
    if (backpackUI) backpackUI->InitBackPack(OwnedWeaponIds());
    StartCountdown();
}

void Game::StopHarm() {
    for (auto& p : players)
        if (p && p->characterHealth) p->characterHealth->EndingGame = true;
    SpawnExplodingBoxCoro.Stop();
    DestroyProjectiles();
}

void Game::EndGame() {
    StopHarm();
    // A match that ends while the next wave is being prepared must not start that wave.
    if (nextGameCoro.IsRunning()) {
        nextGameCoro.Stop();
        scene().time.timeScale = 1;
        scene().time.fixedDeltaTime = kNormalStep;
    }
    for (auto& p : players)
        if (p) p->DeFreeze();
    if (isWinQuickPlay) {
        if (dailyMission) dailyMission->AddMissionProgress(MissionType::Win, 1);
        ShowTime("Level Competed!", 2.0f);
    } else {
        ShowTime("Level Failed!", 1.5f);
    }
    if (CharacterInformation* player = Player())
        if (auto* step = player->gameObject()->GetComponent<CharacterStep>()) step->StopRunAnimation();
    endgameCoro.Stop();
    endgameCoro = StartRoutine(coroEndgame());
}

Routine Game::coroEndgame() {
    callingEndGame = true;
    SpawnExplodingBoxCoro.Stop();
    spawnWeaponCoro.Stop();
    DestroyProjectiles();
    if (playerController) playerController->gameObject()->SetActive(false);
    co_await WaitSeconds(kResultsDelay);
    ShowTime("", 0.5f);
    int level = QuickplayMode::Level(scene());
    bool won = isWinQuickPlay;
    if (ingameUI) ingameUI->ShowPostGame(level, won);
    if (won) QuickplayMode::SetLevel(scene(), level + 1);
    // After the results' delay: kills in it still count.
    if (dailyMission) dailyMission->SaveProgress();
    if (shopcoin) shopcoin->Show();
    callingEndGame = false;
    matchOver_ = true;
    CharacterInformation* player = Player();
    MatchReport::Send(scene(), "match_end",
                      {{"won", won},
                       {"level", level},
                       {"waves", player ? player->waves : 0},
                       {"kills", player ? player->kills : 0},
                       {"damage", player ? player->damage : 0.0f},
                       {"headshots", player ? player->headShots : 0}});
}

}  // namespace lb
