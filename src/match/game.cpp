/*
 * Takes the game from the menu through match setup and countdown to the open fight, and clears it
 * all away again. Awake builds the session and Start shows the menu; LoadGameplay leads to
 * StartNewGame, which clears the last match, spawns the stickmen, sets their health, brings in the
 * map and then waits. TouchToStartGame runs Countdown, whose end calls AfterCount to unfreeze the
 * stickmen and allow spawning. Slot 0 of players is the person and the other slots are enemies; a
 * slot may be empty, so it is tested before it is dereferenced.
 */
#include "match/game.h"

#include <algorithm>

#include "body/character_information.h"
#include "body/character_step.h"
#include "combat/character_health.h"
#include "combat/show_damage.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/controller.h"
#include "match/map.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/input/input.h"
#include "platform/render/backdrop.h"
#include "platform/ui/tween.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "screens/ingame_ui.h"
#include "screens/menu_ui.h"
#include "screens/pause_panel.h"
#include "screens/backpack_ui.h"
#include "screens/placeholders.h"
#include "services/game_untils.h"

namespace lb {

LB_REGISTER_COMPONENT(Game);

// The lookup is per scene: Awake registers the Game through SetInstance and OnDestroy withdraws
// it.
Game* Game::instance(Scene& scene) {
    return scene.LiveSingleInstanceOf<Game>();
}

void Game::SetInstance(Scene& scene, Game* g) { scene.SetSingleInstanceOf<Game>(g); }

namespace {
constexpr Color kPlayerBarColor = Color::Bytes(34, 214, 31, 255);
constexpr Color kEnemyBarColor = Color::Bytes(218, 55, 53, 255);
constexpr float kPlayerBarScale = 1.0f;
constexpr float kEnemyBarScale = 0.75f;
constexpr float kHudBarAlpha = 160.0f / 255.0f;
constexpr float kMenuButtonOffset = 122.0f;

// The id and backdrop of a map template, read without building it.
QuickplayMode::LevelData MapInfo(const Template& t) {
    QuickplayMode::LevelData d;
    if (const nlohmann::json* c = t.RootComponent("Map")) {
        ContentReader r(*c, t.Path(), "Map");
        d.levelID = r.RequireInt("id");
        d.groupID = r.RequireInt("backgroundID");
        return d;
    }
    // Awake reads each map template through here, so one without a Map fails at startup and not
    // when its turn in the rotation comes.
    throw ContentError("content/" + t.Path() + ": a map template needs a Map component on its root");
}
}  // namespace

void Game::Load(const ContentReader& r) {
    playerPrefab = r.TemplateRef("playerPrefab");
    mapPrefabs = r.TemplateList("mapPrefabs");
    weaponPool = r.TemplateList("weaponPool");
    if (mapPrefabs.empty()) r.Fail("mapPrefabs", "at least one map");
    AllowComputer = r.Bool("AllowComputer", AllowComputer);
    playerColors = r.Colors("playerColors");
    // SpawnPlayers indexes the colours by slot without a check, so the count has to match kSlots.
    if (playerColors.size() != kSlots) r.Fail("playerColors", "four colours, one per player slot");
    bgSprites = r.Strings("bgSprites");
    // ShowBackdrop silently ignores an index past the end, so a short list would otherwise leave
    // the menu without its backdrop and no message.
    if (bgSprites.size() <= kMenuBackdrop) r.Fail("bgSprites", "at least 12 backdrops (entry 11 is the menu's)");
    reDropTime = r.Float("reDropTime", reDropTime);
    explodingBox = r.TemplateRef("explodingBox");
    weaponSpawns = r.ObjectsAt("weaponSpawns");
    // The screens and helpers from here on are mostly optional: an absent key leaves a null
    // pointer, which is tested before use.
    playerController = r.Has("playerController") ? r.ComponentAt<Controller>("playerController") : nullptr;
    menuUI = r.Has("menuUI") ? r.ComponentAt<MenuUI>("menuUI") : nullptr;
    ingameUI = r.Has("ingameUI") ? r.ComponentAt<IngameUI>("ingameUI") : nullptr;
    backpackUI = r.Has("backpackUI") ? r.ComponentAt<BackpackUI>("backpackUI") : nullptr;
    visualEffect = r.Has("visualEffect") ? r.ComponentAt<MenuVisualEffectController>("visualEffect") : nullptr;
    dailyMission = r.Has("dailyMission") ? r.ComponentAt<DailyMissionController>("dailyMission") : nullptr;
    watchToContinue = r.Has("watchToContinue") ? r.ComponentAt<WatchVideoContinue>("watchToContinue") : nullptr;
    shopcoin = r.Has("shopcoin") ? r.ComponentAt<ShopCoinUI>("shopcoin") : nullptr;
    pauseUI = r.Has("pauseUI") ? r.ComponentAt<PausePanel>("pauseUI") : nullptr;
    damageDisplay = r.Has("damageDisplay") ? r.ComponentAt<ShowDamage>("damageDisplay") : nullptr;
    mapBackground = r.Has("mapBackground") ? r.ComponentAt<Backdrop>("mapBackground") : nullptr;
    lbLevelOutMenu = r.ObjectAt("lbLevelOutMenu");
    CoinTween = r.Has("CoinTween") ? r.ComponentAt<TweenPosition>("CoinTween") : nullptr;
    MenuButtonTween = r.ComponentsAt<TweenPosition>("MenuButtonTween");
    PlayButtonTween = r.Has("PlayButtonTween") ? r.ComponentAt<TweenScale>("PlayButtonTween") : nullptr;
    if (!playerPrefab) r.Fail("playerPrefab", "missing");
    if (mapPrefabs.empty()) r.Fail("mapPrefabs", "the rotation needs at least one map");
}

void Game::Awake() {
    SetInstance(scene(), this);
    std::vector<QuickplayMode::LevelData> maps;
    for (const Template* t : mapPrefabs) maps.push_back(MapInfo(*t));
    gameSession = std::make_unique<QuickplayMode>(maps, scene().random, Prefs::Of(scene()));
    // The lambda captures this, so the subscription must not outlive the Game; OnDestroy removes
    // it by the same key.
    gameSession->OnLevelPointChange.Subscribe(this, [this](float c, float t) { ShowLevelProgress(c, t); });
    // Sized once with empty references, so that players[0] to players[kSlots - 1] can be indexed
    // before anyone has spawned.
    players.assign(kSlots, Ref<CharacterInformation>());
    weaponCreated.clear();
    previousSpawn.clear();
    createdBox.clear();
    if (shopcoin) shopcoin->Show();
    GameUntils::Instance(scene())->Init();
}

void Game::Start() {
    scene().time.targetFrameRate = 60;
    PersistenData::SetOutfitLevel(scene(), 0, 0);
    LoadMenu(true);
}

// Withdraws the callbacks that capture this, so that a stickman which outlives the Game cannot
// call into a destroyed object.
void Game::OnDestroy() {
    if (gameSession) gameSession->OnLevelPointChange.Unsubscribe(this);
    for (auto& p : players)
        if (p && p->characterHealth) p->characterHealth->OnStickmanDie.Unsubscribe(this);
    scene().ForgetSingleInstanceOf<Game>(this);
}

void Game::OnApplicationPause(bool paused) {
    if (!paused) {
        // A call with paused false means the app has come back; only then is an ad asked for.
        if (auto* ads = GameUntils::Existing(scene())) ads->ShowAdIfAvailable();
        Log::Debug("ABC---11");
    }
    Log::Debug("ABC");
}

void Game::SetMenuLevelText(const std::string& text) { levelOutMenuText = text; }

void Game::ShowBackdrop(int index) {
    if (!mapBackground || index < 0 || index >= static_cast<int>(bgSprites.size())) return;
    mapBackground->Show(bgSprites[index]);
}

void Game::LoadMenu(bool start) {
    // Levels are stored from 0 and shown from 1: a stored 4 reads "Level 5".
    SetMenuLevelText("Level " + std::to_string(QuickplayMode::Level(scene()) + 1));
    if (menuUI) menuUI->ShowLevel(QuickplayMode::Level(scene()) + 1);
    ShowBackdrop(kMenuBackdrop);
    if (shopcoin) shopcoin->Show();
    // Has to come before ShowBtns is started below, or it would stop the menu's own animation. It
    // also ends a countdown still running, which would otherwise reach AfterCount with the match
    // already cleared.
    StopAllRoutines();
    ClearOlds();
    if (dailyMission) dailyMission->SaveProgress();
    // The match's controls go with the match (the pause panel's Menu resumes before leaving).
    if (playerController) playerController->HideController(true);
    if (menuUI) menuUI->Show();
    if (ingameUI) ingameUI->Hide();
    if (visualEffect) visualEffect->Show(true);
    Invoke(
        [this] {
            if (dailyMission) dailyMission->CheckMissions();
        },
        0.1f);
    StartRoutine(ShowBtns(start));
    inMenu_ = true;
    matchOver_ = false;
    waitingForTouch_ = false;
    MatchReport::Send(scene(), "menu");
}

void Game::ShowMenuButtons(bool start) { StartRoutine(ShowBtns(start)); }

Routine Game::ShowBtns(bool start) {
    if (CoinTween) {
        CoinTween->ResetToBeginning();
        CoinTween->PlayForward();
    }
    // Each button's resting place, taken once: a later call may find it mid-slide or waiting left.
    if (menuButtonRest_.size() != MenuButtonTween.size()) {
        menuButtonRest_.clear();
        for (TweenPosition* t : MenuButtonTween) menuButtonRest_.push_back(t->transform().LocalPosition());
    }
    for (size_t i = 0; i < MenuButtonTween.size(); ++i) {
        TweenPosition* t = MenuButtonTween[i];
        Vec3 cur = menuButtonRest_[i];
        // A button that rests at x = 300 slides from 178 to 300.
        t->from = cur - Vec3{kMenuButtonOffset, 0, 0};
        t->to = cur;
        t->duration = 0.5f;
        t->ResetToBeginning();
    }
    if (PlayButtonTween) PlayButtonTween->ResetToBeginning();
    if (start) co_await WaitRealSeconds(1.0f);
    for (TweenPosition* t : MenuButtonTween) {
        co_await WaitRealSeconds(0.1f);
        t->PlayForward();
    }
    co_await WaitRealSeconds(0.1f);
    if (PlayButtonTween) PlayButtonTween->PlayForward();
}

// The level given here is only stored; the map to play comes from the session's currentMapID,
// which CreateSession passes to SpawnMap.
void Game::LoadGameplay(GameplayMode mode, int level) {
    levelID = level;
    playingMode = mode;
    inMenu_ = false;
    if (visualEffect) visualEffect->Hide();
    if (menuUI) menuUI->Hide();
    if (ingameUI) ingameUI->Show();
    StartNewGame();
}

// A weapon counts as owned from level 0 up, so a negative level leaves it out, as does a template
// that yields a negative id. The ids keep the order of weaponPool.
std::vector<int> Game::OwnedWeaponIds() const {
    std::vector<int> ids;
    for (const Template* t : weaponPool) {
        int id = WeaponId(*t);
        if (id >= 0 && PersistenData::GetWeaponLevel(scene(), id) >= 0) ids.push_back(id);
    }
    return ids;
}

// Replaces the old match with a new one and stops short of the fight: it ends with allowSpawn
// false and waitingForTouch_ true, and TouchToStartGame goes on from there. ResetSessionData runs
// before CreateSession, which reads the health values and the map id from the session.
void Game::StartNewGame() {
    isWinQuickPlay = false;
    callingEndGame = false;
    matchOver_ = false;
    if (backpackUI) backpackUI->InitBackPack(OwnedWeaponIds());
    if (playerController) playerController->gameObject()->SetActive(true);
    if (shopcoin) shopcoin->Hide();
    ClearOlds();
    // Ends the routines of the previous match and the menu. It must stay above the StartRoutine
    // for coroSpawnWeapon, or it would stop the new weapon drops as well.
    StopAllRoutines();
    MatchReport::Send(scene(), "match_start", {{"level", QuickplayMode::Level(scene())}});
    if (ingameUI) ingameUI->ShowPreGame();
    SpawnPlayers();
    gameSession->ResetSessionData();
    CreateSession();
    // The stickmen were created at the origin before the map existed, so they are placed now.
    // Where there is a tweener, its object is moved instead of the stickman's own. A slot without
    // a spawn point, such as slot 3 on a map with three, stays at the origin.
    if (Map* map = playingMap.Get()) {
        for (int i = 0; i < kSlots; ++i) {
            CharacterInformation* p = players[i].Get();
            if (!p || i >= static_cast<int>(map->spawnPosition.size())) continue;
            GameObject* root = p->tweener ? p->tweener->gameObject() : p->gameObject();
            root->transform().SetPosition(map->spawnPosition[i]->transform().Position());
        }
    }
    if (ingameUI) ingameUI->ShowPowerUpCount();
    spawnWeaponCoro = StartRoutine(coroSpawnWeapon(reDropTime));
    // Stays false until AfterCount. ClosingBorders reads it too, so its clock does not run during
    // the countdown.
    allowSpawn = false;
    if (watchToContinue) watchToContinue->HidePanel();
    if (ingameUI) ingameUI->SetLevelProgress(0);
    if (ingameUI) ingameUI->ShowPlayingInfo(QuickplayMode::Level(scene()));
    waitingForTouch_ = true;
}

// Fills the slots in several passes, because later steps need the whole group: an AI is given the
// list of all stickmen, which is complete only once the last one has been instantiated. Health and
// positions are not set here; CreateSession and StartNewGame do that afterwards.
void Game::SpawnPlayers() {
    for (int i = 0; i < kSlots; ++i) {
        GameObject* g = scene().Instantiate(*playerPrefab, Vec3::Zero(), Quat::Identity());
        auto* info = g->GetComponent<CharacterInformation>();
        players[i] = Ref<CharacterInformation>(info);
        if (!info) {
            Log::Error("the stickman template has no CharacterInformation on its root");
            continue;
        }
        // Subscribed with this as the key, which ClearOlds and OnDestroy use to unsubscribe.
        if (info->characterHealth)
            info->characterHealth->OnStickmanDie.Subscribe(
                this, [this](CharacterInformation* v, CharacterInformation* k) { OnStickmanDie(v, k); });
        // Enemy names count from the slot, so slot 1 is "Enemy 2" and slot 3 is "Enemy 4".
        g->name = i == 0 ? "You" : "Enemy " + std::to_string(i + 1);
        info->SetColor(playerColors[i]);
        if (ingameUI) ingameUI->SetSlotColor(i, playerColors[i].WithAlpha(kHudBarAlpha), playerColors[i]);
    }
    // Each stickman gets a layer of its own over its whole object tree, slot 2 for example
    // kFirstPlayerLayer + 2, so that its parts can be told from those of the others.
    for (int i = 0; i < kSlots; ++i)
        if (auto* p = players[i].Get()) SetCharacterLayer(p->gameObject(), kFirstPlayerLayer + i);

    CharacterInformation* player = players[0].Get();
    if (playerController && player) playerController->SetControl(player, this);
    for (int i = 0; i < kSlots; ++i) {
        CharacterInformation* p = players[i].Get();
        if (!p || !p->characterHealth) continue;
        if (i == 0) p->characterHealth->SetHealthBar(kPlayerBarScale, kPlayerBarColor);
        else p->characterHealth->SetHealthBar(kEnemyBarScale, kEnemyBarColor);
    }
    // Kept in slot order, with a null entry where a slot is empty.
    std::vector<CharacterInformation*> all;
    for (auto& p : players) all.push_back(p.Get());
    for (int i = 0; i < kSlots; ++i) {
        CharacterInformation* p = players[i].Get();
        if (!p) continue;
        auto* ai = p->gameObject()->GetComponent<AIController>();
        if (!ai) continue;
        // The person's stickman is driven by its AI only under autoplay. Enemies are given their
        // list even when AllowComputer is off, so enabling the AI later needs no further
        // registration.
        if (i == 0) {
            ai->SetEnabled(autoplay);
            if (autoplay) ai->RegisterEnemies(all);
        } else {
            ai->SetEnabled(AllowComputer);
            ai->RegisterEnemies(all);
        }
    }
    if (player && player->characterHealth) player->characterHealth->damageReduceMultiplier = kPlayerDamageFactor;

    Storage* storage = Storage::instance(scene());
    if (storage && !storage->outfits.empty()) {
        const auto& outfits = storage->outfits;
        int using_ = PersistenData::UsingOutfit(scene());
        // The saved outfit index may not fit the list: with 5 outfits a saved 9 gives entry 4, and
        // -1 gives entry 0. The clamp relies on the list not being empty, which is tested above.
        if (player) player->SetOutFit(outfits[std::clamp(using_, 0, static_cast<int>(outfits.size()) - 1)]);
        for (int i = 1; i < kSlots; ++i)
            if (auto* p = players[i].Get())
                p->SetOutFit(outfits[scene().random.Range(0, static_cast<int>(outfits.size()))]);
    }
}

// Readies the stickmen already in the slots and brings in the session's current map. It spawns no
// stickmen, so SpawnPlayers must have run first.
void Game::CreateSession() {
    SetPlayersHealth();
    for (int i = 1; i < kSlots; ++i) {
        CharacterInformation* p = players[i].Get();
        if (!p) continue;
        if (auto* ai = p->gameObject()->GetComponent<AIController>()) {
            ai->ResetDelay();
            ai->ResetTarget();
        }
    }
    if (playerController) playerController->HideController(false);
    SpawnMap(gameSession->currentMapID);
    alreadyShowRespawn = false;
}

void Game::SetPlayersHealth() {
    if (CharacterInformation* player = players[0].Get(); player && player->characterHealth) {
        // hpModifier is a percentage: a base of 200 with a modifier of 15 gives 200 * 1.15 = 230.
        // Without an outfit the bonus is 0.
        float bonus = player->activeOutfit ? static_cast<float>(player->activeOutfit->hpModifier) : 0.0f;
        player->characterHealth->Respawn(gameSession->playerBaseHP * (1 + bonus / 100.0f));
    }
    for (int i = 1; i < kSlots; ++i)
        if (auto* p = players[i].Get(); p && p->characterHealth)
            p->characterHealth->Respawn(gameSession->GetLevelEnemyHealth());
}

// Destroys the map in play and instantiates the first template whose id matches. With no match it
// logs an error and playingMap stays empty, and StartNewGame then skips the placing of the
// stickmen.
void Game::SpawnMap(int mapID) {
    if (Map* old = playingMap.Get()) scene().Destroy(old->gameObject());
    // Cleared at once, so that a failed search below does not leave a reference to the map just
    // given up.
    playingMap.Reset();
    for (const Template* t : mapPrefabs) {
        if (MapInfo(*t).levelID != mapID) continue;
        GameObject* g = scene().Instantiate(*t, Vec3::Zero(), Quat::Identity());
        playingMap = Ref<Map>(g->GetComponent<Map>());
        if (Map* m = playingMap.Get()) {
            ShowBackdrop(m->backgroundID);
            MatchReport::Send(scene(), "map", {{"id", m->id}, {"group", m->backgroundID}});
        }
        return;
    }
    Log::Error(Log::Cat("no map template has id ", mapID));
}

void Game::SetCharacterLayer(GameObject* targetObject, int layer) {
    if (targetObject) targetObject->SetLayerInTree(layer);
}

int Game::AlivePlayers() const {
    int n = 0;
    for (auto& p : players)
        if (p && p->isAlive) ++n;
    return n;
}

// Null before Awake has sized the list and whenever slot 0 is empty, so callers have to test it.
CharacterInformation* Game::Player() const { return players.empty() ? nullptr : players[0].Get(); }

// Live here means that the object exists. Dead stickmen are included, unlike in the count of
// AlivePlayers, so a caller that wants fighters must test isAlive, as ClosingBorders does.
std::vector<CharacterInformation*> Game::LivePlayers() const {
    std::vector<CharacterInformation*> out;
    for (auto& p : players)
        if (p) out.push_back(p.Get());
    return out;
}

void Game::TouchToStartGame() {
    waitingForTouch_ = false;
    if (ingameUI) ingameUI->ShowInplay();
    // Stopping the earlier countdown first keeps a repeated call from running two at once, which
    // would open the fight twice.
    countCoro.Stop();
    countCoro = StartRoutine(Countdown(kCountdownStep));
}

// Restarts the count like TouchToStartGame but leaves the waiting flag and the screen alone, and
// returns the handle so that the caller can follow the routine.
RoutineHandle Game::StartCountdown() {
    countCoro.Stop();
    countCoro = StartRoutine(Countdown(kCountdownStep));
    return countCoro;
}

void Game::ShowTime(const std::string& text, float duration) {
    if (ingameUI) ingameUI->ShowTime(text, duration);
}

// Shows each number for half a second at steps of w, then "Fight!", and opens the fight half a
// second after that: with w = 1 AfterCount runs 3.5 s after the start. The waits are in game time,
// unlike the menu's, so a pause holds the count.
Routine Game::Countdown(float w) {
    for (const char* text : {"3", "2", "1"}) {
        ShowTime(text, 0.5f);
        MatchReport::Send(scene(), "countdown", {{"text", text}});
        co_await WaitSeconds(w);
    }
    ShowTime("Fight!", 0.5f);
    MatchReport::Send(scene(), "countdown", {{"text", "Fight!"}});
    co_await WaitSeconds(0.5f);
    AfterCount();
    ShowTime("", 0.5f);
}

// Opens the fight: the stickmen are unfrozen, the player may be handed a weapon, and the controls
// appear before spawning is allowed.
void Game::AfterCount() {
    for (auto& p : players)
        if (p) p->DeFreeze();
    CharacterInformation* player = Player();
    // Only a player whose waves count is still 0 is handed a weapon, so later countdowns do not
    // give it again.
    if (player && player->waves == 0) {
        // A weapon from outside the arena (the free trial, else the chosen one) is reported.
        auto hand = [&](int id, int level, const char* source) {
            if (SpawnWeapon(id, player, player->transform().Position(), true, level))
                MatchReport::Send(scene(), "equip_weapon", {{"id", id}, {"level", level}, {"source", source}});
        };
        // In both sources -1 means no weapon. The trial goes first and is reset once handed out,
        // so the next match falls back to the chosen weapon.
        if (FreePlayingWeaponID != -1) {
            hand(FreePlayingWeaponID, static_cast<int>(kFreeWeaponLevel), "trial");
            FreePlayingWeaponID = -1;
        } else if (int w = PersistenData::UsingWeapon(scene()); w != -1) {
            hand(w, PersistenData::GetWeaponLevel(scene(), w), "choice");
        }
    }
    if (playerController) playerController->ShowController();
    allowSpawn = true;
    sinceSpawnWeapon = 0;
    MaybeDropBoxes();
    MatchReport::Send(scene(), "fight");
}

// Removes the stickmen, weapons, boxes and map of the last match. Both LoadMenu and StartNewGame
// call it, so it must cope with nothing being there; the report is sent only if a stickman or a
// map was found.
void Game::ClearOlds() {
    bool any = false;
    for (auto& p : players) {
        if (auto* info = p.Get()) {
            // Unsubscribed before the object is destroyed, so that clearing a match cannot be
            // taken for a death in it.
            if (info->characterHealth) info->characterHealth->OnStickmanDie.Unsubscribe(this);
            scene().Destroy(info->gameObject());
            any = true;
        }
    }
    for (auto& w : weaponCreated)
        if (auto* wp = w.Get()) scene().Destroy(wp->gameObject());
    weaponCreated.clear();
    for (auto& b : createdBox)
        if (auto* g = b.Get()) scene().Destroy(g);
    createdBox.clear();
    if (Map* m = playingMap.Get()) {
        scene().Destroy(m->gameObject());
        any = true;
    }
    if (any) MatchReport::Send(scene(), "clear");
}

void Game::ShowLevelProgress(float current, float target) {
    // 30 of 40 shows 0.75 and an overshoot is held at 1. A target of 0 or less shows an empty bar
    // and avoids the division.
    if (ingameUI) ingameUI->SetLevelProgress(target > 0 ? mathf::Clamp01(current / target) : 0.0f);
}

void Game::PauseGame() {
    // Stops game time, and with it waits such as the countdown's, until ResumeGame sets the scale
    // back to 1.
    scene().time.timeScale = 0;
    if (playerController) playerController->HideController(true);
    paused_ = true;
    if (pauseUI) pauseUI->Show();
    MatchReport::Send(scene(), "pause");
}

void Game::ResumeGame() {
    scene().time.timeScale = 1;
    // The results' Replay and Menu resume too: the controls come back only into a paused fight.
    if (playerController && paused_) playerController->ShowController();
    // Cleared only after the test above has used it; a second ResumeGame then leaves the controls
    // as they are.
    paused_ = false;
    if (pauseUI) pauseUI->Hide();
    MatchReport::Send(scene(), "resume");
}

void Game::Update() {
    // Development keys.
    InputSystem* input = InputSystem::Of(scene());
    if (!input) return;
    CharacterInformation* player = Player();
    // H hits each enemy slot for 1000 damage with the player passed along. It needs a player and
    // does nothing in the menu.
    if (input->GetKeyDown(Key::H) && player && !inMenu_) {
        for (int i = 1; i < kSlots; ++i)
            if (auto* p = players[i].Get(); p && p->characterHealth) p->characterHealth->TakeDamage(1000, player, false);
    }
    if (input->GetKeyDown(Key::O) && !weaponPool.empty()) {
        int id = scene().random.Range(0, static_cast<int>(weaponPool.size()));
        SpawnWeapon(id, player, Vec3::Zero(), true, static_cast<int>(kFreeWeaponLevel));
    }
}

}  // namespace lb
