// The game controller: owns the run of the game. Starts the services, switches
// between the menu and play, creates the four stickmen and the arena map, runs
// the countdown, the waves, the weapon drops and the end of a match, and tidies
// everything away again. One instance per scene (Game::instance(scene)).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/quickplay_mode.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class Template;
class CharacterInformation;
class Controller;
class MenuUI;
class IngameUI;
class BackpackUI;
class MenuVisualEffectController;
class DailyMissionController;
class WatchVideoContinue;
class ShopCoinUI;
class PausePanel;
class ShowDamage;
class Backdrop;
class TweenPosition;
class TweenScale;
class Weapon;
class Map;

class Game : public Component {
public:
    LB_COMPONENT(Game)
    enum class GameplayMode { QUICK_PLAY = 0 };

    static constexpr int kSlots = 4;
    static constexpr int kMenuBackdrop = 11;
    static constexpr float kCountdownStep = 0.75f;
    static constexpr float kPlayerDamageFactor = 0.75f;
    static constexpr int kFirstPlayerLayer = 9;
    static constexpr float kBoxChance = 15.0f;  ///< percent of waves with falling boxes
    static constexpr float kBoxInterval = 1.5f;
    static constexpr float kFreeWeaponLevel = 10;

    /// The scene's game (the design's Game.instance): the latest awake one, null when none.
    static Game* instance(Scene& scene);
    /// Makes g the scene's game (a game built outside a scene load, in tests); null forgets it.
    static void SetInstance(Scene& scene, Game* g);

    // Scene references (content).
    const Template* playerPrefab = nullptr;
    std::vector<const Template*> mapPrefabs;
    std::vector<const Template*> weaponPool;
    Controller* playerController = nullptr;
    bool AllowComputer = true;
    /// The computer drives the player's stickman too (--autoplay, like the menu's demonstration).
    bool autoplay = false;
    MenuUI* menuUI = nullptr;
    IngameUI* ingameUI = nullptr;
    BackpackUI* backpackUI = nullptr;
    MenuVisualEffectController* visualEffect = nullptr;
    DailyMissionController* dailyMission = nullptr;
    WatchVideoContinue* watchToContinue = nullptr;
    ShopCoinUI* shopcoin = nullptr;
    PausePanel* pauseUI = nullptr;  ///< the pause panel over the frozen match
    ShowDamage* damageDisplay = nullptr;
    std::vector<Color> playerColors;
    std::vector<std::string> bgSprites;
    Backdrop* mapBackground = nullptr;
    GameObject* lbLevelOutMenu = nullptr;
    TweenPosition* CoinTween = nullptr;
    std::vector<TweenPosition*> MenuButtonTween;
    TweenScale* PlayButtonTween = nullptr;
    std::vector<GameObject*> weaponSpawns;
    const Template* explodingBox = nullptr;

    // State.
    std::unique_ptr<QuickplayMode> gameSession;
    std::vector<Ref<CharacterInformation>> players;
    Ref<Map> playingMap;
    GameplayMode playingMode = GameplayMode::QUICK_PLAY;
    int levelID = 0;
    int FreePlayingWeaponID = -1;
    bool isWinQuickPlay = false;
    bool callingEndGame = false;
    bool alreadyShowRespawn = false;
    std::vector<Ref<Weapon>> weaponCreated;
    std::vector<Ref<Weapon>> previousSpawn;
    std::vector<Ref<GameObject>> createdBox;
    float reDropTime = 18;
    float sinceSpawnWeapon = 0;
    bool allowSpawn = false;
    float sinceSpawnBox = 5;
    RoutineHandle countCoro, endgameCoro, nextGameCoro, spawnWeaponCoro, SpawnExplodingBoxCoro;
    /// The text shown by lbLevelOutMenu ("Level 1").
    std::string levelOutMenuText;

    // Operations.
    void LoadMenu(bool start);
    void LoadGameplay(GameplayMode mode, int levelID);
    void StartNewGame();
    void TouchToStartGame();
    void PauseGame();
    void ResumeGame();
    void ShowMenuButtons(bool start);
    void ShowLevelProgress(float current, float target);
    static void SetCharacterLayer(GameObject* targetObject, int layer);
    int AlivePlayers() const;
    /// Every weapon of the pool the player owns (level 0 or more), in pool order.
    std::vector<int> OwnedWeaponIds() const;
    Weapon* SpawnWeapon(int weaponID, CharacterInformation* holder, const Vec3& position, bool forcePick, int level);

    // Waves and the end of a match.
    void OnStickmanDie(CharacterInformation* caller, CharacterInformation* attacker);
    void ShowCallRespawn();
    void Revie();
    void EndGame();
    /// The wave or match is decided: from now on no hit, hazard or blast changes anybody's
    /// health (until each stickman's next respawn), boxes stop falling and projectiles go.
    void StopHarm();
    /// The wave has no opponent left: the level is won, or the next wave begins.
    void WaveCleared();

    // Engine callbacks.
    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    /// Whether the pre-game panel waits for the touch that starts the countdown.
    bool WaitingForTouch() const { return waitingForTouch_; }
    /// The main menu is up (no match exists).
    bool InMenu() const { return inMenu_; }
    /// The match has ended and its results are up; a replay or the menu comes next.
    bool MatchOver() const { return matchOver_; }
    /// PauseGame froze the match and ResumeGame has not come yet.
    bool Paused() const { return paused_; }
    CharacterInformation* Player() const;
    std::vector<CharacterInformation*> LivePlayers() const;

    static const std::vector<std::string>& Taunts();

    void SpawnPlayers();
    void CreateSession();
    void SetPlayersHealth();
    void SpawnMap(int mapID);
    void AfterCount();
    void ClearOlds();
    /// One draw: in `chance` percent of the fights boxes start to fall, 5 s after it starts.
    void MaybeDropBoxes(float chance = kBoxChance);
    /// No more boxes fall and every box still there goes.
    void ClearBoxes();

private:
    friend struct GameTestAccess;  // tests drive the box routine on its own
    Routine ShowBtns(bool start);
    Routine Countdown(float step);
    Routine coroNextWave();
    Routine coroEndgame();
    Routine coroSpawnWeapon(float delayTime);
    Routine coroSpawnExplodingBox(float delayTime);
    /// The `id` of a weapon template's Weapon component; -1 when it has none.
    static int WeaponId(const Template& t);
    void DestroyProjectiles();
    void ShowTime(const std::string& text, float duration);
    void SetMenuLevelText(const std::string& text);
    void ShowBackdrop(int index);
    RoutineHandle StartCountdown();

    bool waitingForTouch_ = false;
    bool inMenu_ = false;
    bool matchOver_ = false;
    bool paused_ = false;
    std::vector<Vec3> menuButtonRest_;
};

}  // namespace lb
