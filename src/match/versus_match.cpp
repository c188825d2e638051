/*
 * Runs a local match as one looping coroutine: coroRound spawns an arena and its stickmen, counts
 * down, waits until at most one stands or time runs out, scores the round, shows the board and
 * starts over on the next map. Update works beside it through fighting_, sinceDrop_ and
 * clearCentreAt_, dropping weapons and clearing the centre text, while LateUpdate only zooms the
 * camera. Begin has to come first, since it fetches the game and the board before starting the
 * coroutine. ClearRound is the shared teardown before a new round, on leaving and on destruction.
 */
#include "match/versus_match.h"

#include <algorithm>
#include <string>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/opponent_difficulty.h"
#include "control/versus_pilot.h"
#include "match/game.h"
#include "match/map.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/backdrop.h"
#include "platform/render/components.h"
#include "progress/storage.h"
#include "screens/menu_ui.h"
#include "screens/menu_visual_effect_controller.h"
#include "screens/versus_scoreboard.h"

namespace lb {

LB_REGISTER_COMPONENT(VersusMatch);

namespace {
// A negative slot becomes JSON null, so a draw is reported as no winner rather than as slot -1.
nlohmann::json Slot(int i) { return i >= 0 ? nlohmann::json(i) : nlohmann::json(); }
}  // namespace

void VersusMatch::Begin(const VersusSlots& s) {
    slots = s;
    score.Reset();
    game_ = Game::instance(scene());
    // The board is made once and reused by later calls. Its rematch button only raises a flag,
    // which coroRound polls after a finished match; the menu button leaves the match directly.
    if (!board_) {
        GameObject* g = scene().Instantiate(Content::GetTemplate("ui/versus_scoreboard"));
        board_ = g->GetComponent<VersusScoreboard>();
        if (board_) {
            board_->onRematch = [this] { rematch_ = true; };
            board_->onMenu = [this] { BackToMenu(); };
        }
    }
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < VersusSlots::kSlots; ++i) names.push_back(VersusSlots::Name(slots.At(i)));
    MatchReport::Send(scene(), "versus_start", {{"slots", names}});
    // An earlier coroutine has to stop first, or two of them would spawn and score rounds on the
    // same members.
    StopRoutine(roundCoro_);
    roundCoro_ = StartRoutine(coroRound());
}

// Starts the coroutine afresh, so it can also cut a round short; what is left of that round goes
// when SpawnRound clears it. mapIndex_ is kept, so the rotation carries on instead of returning to
// the first map.
void VersusMatch::Rematch() {
    score.Reset();
    if (board_) board_->Hide();
    StopRoutine(roundCoro_);
    roundCoro_ = StartRoutine(coroRound());
}

std::array<bool, VersusSlots::kSlots> VersusMatch::Standing() const {
    std::array<bool, VersusSlots::kSlots> s{};
    for (int i = 0; i < VersusSlots::kSlots; ++i) s[i] = stickmen_[i] && stickmen_[i]->isAlive;
    return s;
}

Routine VersusMatch::coroRound() {
    // The game shows its menu in its first frame; the versus match takes over after it.
    co_await NextFrame();
    // Every screen of the quick-play game gives way (menu, daily reward, coins); the
    // quick-play match is never started.
    for (GameUI* ui : scene().FindObjectsOfType<GameUI>(true))
        if (ui != board_ && ui->IsShown()) ui->Hide();
    if (game_ && game_->visualEffect) game_->visualEffect->Hide();
    for (;;) {
        SpawnRound();
        co_await Countdown();
        // Everyone is released in the same frame: first the freeze set by SpawnRound, then control
        // for the people's pilots.
        for (auto& r : stickmen_)
            if (CharacterInformation* c = r.Get()) c->DeFreeze();
        for (auto& r : stickmen_)
            if (r)
                if (auto* p = r->gameObject()->GetComponent<VersusPilot>()) p->canControl = true;
        fighting_ = true;
        sinceDrop_ = kDropInterval;  // the first drop comes at once
        if (game_) game_->MaybeDropBoxes(boxChance);
        float elapsed = 0;
        // The time limit can end the wait with several stickmen still up, which EndRound then
        // scores as a draw.
        while (!VersusScore::RoundOver(Standing()) && elapsed < kRoundLimit) {
            co_await NextFrame();
            elapsed += scene().time.DeltaTime();
        }
        co_await WaitSeconds(kAfterRound);
        fighting_ = false;
        if (game_) game_->ClearBoxes();
        // Standing is read again after the pause, so a survivor who falls within those 1.5 seconds
        // turns a win into a draw.
        const int winner = score.EndRound(Standing());
        // round_ counts on through rematches, while score.Rounds() starts again at 1 in each
        // match.
        ++round_;
        MatchReport::Send(scene(), "round_end", {{"round", score.Rounds()}, {"winner", Slot(winner)}, {"scores", score.Scores()}});
        const std::vector<Color> colors = SlotColors();
        if (board_) board_->ShowRound(slots, score, winner, colors);
        co_await WaitSeconds(kScoreboard);
        if (score.MatchOver()) {
            ++matchesFinished_;
            MatchReport::Send(scene(), "versus_end",
                              {{"winner", score.Winner()}, {"scores", score.Scores()}, {"rounds", score.Rounds()}});
            if (board_) board_->ShowMatch(slots, score, colors);
            // Cleared once the result is shown, so a press made earlier does not start the next
            // match.
            rematch_ = false;
            if (autoRematch) co_await WaitSeconds(kScoreboard);
            else
                while (!rematch_) co_await NextFrame();
            // Without this the match would stay decided, and EndRound would ignore every further
            // round.
            score.Reset();  // Rematch: the same slots play again
        }
        if (board_) board_->Hide();
        ++mapIndex_;
    }
}

// The stickmen stay frozen while it counts; "Fight!" lingers as they start.
Routine VersusMatch::Countdown() {
    // Three steps of 0.75 s plus half a second of "Fight!" hold the stickmen for about 2.75 s.
    for (const char* text : {"3", "2", "1"}) {
        ShowCentre(text);
        MatchReport::Send(scene(), "countdown", {{"text", text}});
        co_await WaitSeconds(kCountdownStep);
    }
    ShowCentre("Fight!");
    MatchReport::Send(scene(), "countdown", {{"text", "Fight!"}});
    co_await WaitSeconds(0.5f);
    // Update clears the text half a second later, so this coroutine can return and the fight can
    // begin under it.
    clearCentreAt_ = scene().time.time + 0.5f;
}

void VersusMatch::ShowCentre(const std::string& text) {
    if (board_) board_->ShowCentre(text);
}

// Works in two passes, because controllers and pilots are handed the full list of stickmen, which
// exists only once every taken slot has spawned. With no prefab or no maps nothing spawns,
// Standing is all false and the round ends as a draw.
void VersusMatch::SpawnRound() {
    ClearRound();
    if (!game_ || !game_->playerPrefab || game_->mapPrefabs.empty()) return;
    // The arena rotation: every map in turn.
    const Template* t = game_->mapPrefabs[static_cast<size_t>(mapIndex_) % game_->mapPrefabs.size()];
    GameObject* mg = scene().Instantiate(*t, Vec3::Zero(), Quat::Identity());
    map_ = Ref<Map>(mg->GetComponent<Map>());
    game_->playingMap = map_;  // the opponents read the arena's routes from it
    if (Map* m = map_.Get()) {
        if (game_->mapBackground && m->backgroundID >= 0 && m->backgroundID < static_cast<int>(game_->bgSprites.size()))
            game_->mapBackground->Show(game_->bgSprites[static_cast<size_t>(m->backgroundID)]);
        MatchReport::Send(scene(), "map", {{"id", m->id}, {"group", m->backgroundID}});
    }
    std::vector<CharacterInformation*> all;
    Storage* storage = Storage::instance(scene());
    const std::vector<Color> colors = SlotColors();
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        const VersusSlot& s = slots.At(i);
        if (s.seat == VersusSeat::None) continue;
        GameObject* g = scene().Instantiate(*game_->playerPrefab, Vec3::Zero(), Quat::Identity());
        g->name = "P" + std::to_string(i + 1);
        auto* info = g->GetComponent<CharacterInformation>();
        stickmen_[i] = info;
        // Slots 0 to 3 get layers 9 to 12, one each.
        Game::SetCharacterLayer(g, 9 + i);
        const Color color = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : Color::White();
        info->SetColor(color);
        if (storage && !storage->outfits.empty()) {
            // The first outfit is worn when no id matches the slot's pick.
            const OutfitData* wear = &storage->outfits[0];
            for (const OutfitData& o : storage->outfits)
                if (o.id == outfits[static_cast<size_t>(i)]) wear = &o;
            info->SetOutFit(*wear);
        }
        // A map with fewer spawn points than slots leaves the remaining stickmen at the origin.
        if (Map* m = map_.Get(); m && i < static_cast<int>(m->spawnPosition.size()))
            g->transform().SetPosition(m->spawnPosition[static_cast<size_t>(i)]->transform().Position());
        if (info->characterHealth) {
            info->characterHealth->Respawn(kStartHealth);
            info->characterHealth->SetHealthBar(0.9f, color);
        }
        info->Freeze(true);
        all.push_back(info);
    }
    std::vector<Ref<CharacterInformation>> others;
    for (auto* c : all) others.emplace_back(c);
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        CharacterInformation* c = stickmen_[i].Get();
        if (!c) continue;
        auto* ai = c->gameObject()->GetComponent<AIController>();
        // One prefab serves people and computer alike, so its AIController is switched on or off
        // by seat. The list it registers holds every stickman of the round, its own included.
        if (slots.At(i).seat == VersusSeat::Computer) {
            if (ai) {
                ai->ForceDifficulty(OpponentDifficulty::Current(scene()));
                ai->SetEnabled(true);
                ai->RegisterEnemies(all);
                ai->ResetTarget();
                ai->ResetDelay();
            }
        } else {
            if (ai) ai->SetEnabled(false);
            auto* pilot = c->gameObject()->AddComponent<VersusPilot>();
            pilot->slot = slots.At(i);
            pilot->others = others;
        }
    }
}

std::vector<Color> VersusMatch::SlotColors() const {
    // The lobby's colours count only when there is one for every slot; a shorter list is ignored
    // as a whole. An empty result makes SpawnRound fall back to white.
    if (colors.size() >= VersusSlots::kSlots) return colors;
    return game_ ? game_->playerColors : std::vector<Color>{};
}

// The refs are reset after the destroying, so a repeated call, such as OnDestroy after BackToMenu,
// finds no round to clear. playingMap is dropped as well, because it refers to the arena being
// destroyed.
void VersusMatch::ClearRound() {
    for (auto& r : stickmen_) {
        if (CharacterInformation* c = r.Get()) scene().Destroy(c->gameObject()->Root());
        r.Reset();
    }
    if (Map* m = map_.Get()) scene().Destroy(m->gameObject());
    map_.Reset();
    if (game_) {
        game_->playingMap.Reset();
        game_->ClearBoxes();
    }
    for (Weapon* w : Weapon::All(scene()))
        if (!w->owner) scene().Destroy(w->gameObject());
}

void VersusMatch::DropWeapon() {
    if (!game_ || game_->weaponPool.empty() || game_->weaponSpawns.empty()) return;
    Random& random = scene().random;
    const int id = random.Range(0, static_cast<int>(game_->weaponPool.size()));
    GameObject* at = game_->weaponSpawns[static_cast<size_t>(random.Range(0, static_cast<int>(game_->weaponSpawns.size())))];
    game_->SpawnWeapon(id, nullptr, at->transform().Position(), false, 0);
}

void VersusMatch::Update() {
    // -1 means no text is waiting, so each countdown is cleared once.
    if (clearCentreAt_ >= 0 && scene().time.time >= clearCentreAt_) {
        clearCentreAt_ = -1;
        ShowCentre("");
    }
    if (!fighting_) return;
    sinceDrop_ += scene().time.DeltaTime();
    // The count starts at a full interval, so drops come at about 0, 9 and 18 seconds and so on.
    // fighting_ stays true through the pause after the round, so one may still fall then.
    if (sinceDrop_ >= kDropInterval) {
        sinceDrop_ = 0;
        DropWeapon();
    }
}

void VersusMatch::LateUpdate() { FitCamera(); }

// Changes the zoom but not the camera's position, so distances are measured from where the camera
// already is.
void VersusMatch::FitCamera() {
    Camera* cam = Camera::Main(scene());
    if (!cam || !cam->orthographic) return;
    const Display& d = Display::Of(scene());
    const float aspect = d.height > 0 ? static_cast<float>(d.width) / d.height : 16.0f / 9.0f;
    const Vec3 c = cam->transform().Position();
    // Zoom out until every living stickman is in view, within limits.
    float need = kMinCameraSize;
    for (auto& r : stickmen_) {
        CharacterInformation* s = r.Get();
        if (!s || !s->isAlive || !s->mainRig) continue;
        const Vec3 p = s->mainRig->Position();
        need = std::max(need, std::fabs(p.y - c.y) + 1.5f);
        // Width is turned into the height that shows it: at 16:9 a stickman 16 units to the side
        // needs (16 + 1.5) / 1.78, about 9.8.
        need = std::max(need, (std::fabs(p.z - c.z) + 1.5f) / aspect);
    }
    // The upper limit wins over visibility, so a stickman far enough out can leave the view.
    need = std::min(need, kMaxCameraSize);
    // Ease towards it so the view does not jump.
    cam->orthographicSize += (need - cam->orthographicSize) * std::min(1.0f, scene().time.unscaledDeltaTime * 3);
}

// The coroutine is stopped before the cleanup, or it would go on to spawn another round over the
// menu.
void VersusMatch::BackToMenu() {
    StopRoutine(roundCoro_);
    fighting_ = false;
    ClearRound();
    ShowCentre("");
    if (board_) board_->Hide();
    if (game_) game_->LoadMenu(false);
}

void VersusMatch::OnDestroy() { ClearRound(); }

}  // namespace lb
