/*
 * Counts the seconds a wave is fought and, past `after`, slides the kill borders in on a pocket
 * over the widest floor. FixedUpdate drives it: Fighting gates the clock, Begin runs once to
 * record the borders and choose the pocket, then Place sets positions and CatchOutsiders damages
 * whoever is beyond a face. Positions are worked out from the recorded starts and the elapsed
 * time, not accumulated, so Begin must come before Place.
 */
#include "match/closing_borders.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "body/character_information.h"
#include "combat/character_health.h"
#include "control/arena_routes.h"
#include "match/game.h"
#include "match/map.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "screens/ingame_ui.h"

namespace lb {

LB_REGISTER_COMPONENT(ClosingBorders);

void ClosingBorders::Load(const ContentReader& r) {
    after = r.Float("after", after);
    closeSeconds = r.Float("closeSeconds", closeSeconds);
    pocketHalfWidth = r.Float("pocketHalfWidth", pocketHalfWidth);
    pocketHeight = r.Float("pocketHeight", pocketHeight);
    finalSpeed = r.Float("finalSpeed", finalSpeed);
    message = r.String("message", message);
    messageSeconds = r.Float("messageSeconds", messageSeconds);
    // The negated comparisons also reject NaN, which a plain after < 0 would let through.
    // closeSeconds may not be 0 because FixedUpdate divides by it.
    if (!(after >= 0)) r.Fail("after", "must be 0 or more");
    if (!(closeSeconds > 0)) r.Fail("closeSeconds", "must be greater than 0");
    if (!(pocketHalfWidth > 0)) r.Fail("pocketHalfWidth", "must be greater than 0");
    if (!(pocketHeight > 0)) r.Fail("pocketHeight", "must be greater than 0");
    if (!(finalSpeed > 0)) r.Fail("finalSpeed", "must be greater than 0");
}

// Before the closing starts this asks for an open fight on this object's own map; afterwards an
// undecided wave is enough. While it is false the clock stands still but is not reset.
bool ClosingBorders::Fighting() const {
    const Game* g = Game::instance(scene());
    if (started_) {
        // Once closing it goes on until the wave is decided.
        const CharacterInformation* player = g ? g->Player() : nullptr;
        return player && player->characterHealth && !player->characterHealth->EndingGame && !g->callingEndGame &&
               !g->MatchOver();
    }
    if (!g || &g->scene() != &scene()) return false;
    // Only the map in play, between "Fight!" and the decision.
    const Map* m = g->playingMap.Get();
    const GameObject* root = gameObject();
    while (root->Parent()) root = root->Parent();
    if (!m || m->gameObject() != root) return false;
    if (!g->allowSpawn || g->callingEndGame || g->MatchOver()) return false;
    const CharacterInformation* player = g->Player();
    return player && player->characterHealth && !player->characterHealth->EndingGame;
}

void ClosingBorders::FixedUpdate() {
    if (!Fighting()) return;
    waveSeconds_ += scene().time.fixedDeltaTime;
    if (waveSeconds_ < after) return;
    if (!started_) Begin();
    const float t = waveSeconds_ - after;
    // With the defaults, 100 s of fight gives t = 10 and k = 0.5, halfway to the pocket. At 115 s
    // k is held at 1 and extra is (25 - 20) * 0.6 = 3 units.
    Place(std::min(t / closeSeconds, 1.0f), std::max(0.0f, t - closeSeconds) * finalSpeed);
    CatchOutsiders();
}

void ClosingBorders::Begin() {
    started_ = true;
    // A border that is not found keeps a null object, which Place skips. If several children
    // match, the last one is used.
    auto side = [this](const char* name) {
        Side s;
        for (GameObject* c : gameObject()->Children()) {
            if (c->name != name || !c->CompareTag("KillOnTouch")) continue;
            s.object = c;
            s.start = c->transform().Position();
            if (auto* box = c->GetComponent<BoxCollider>()) {
                // The box size is local, so the scale is applied to get the thickness along the
                // axis the border moves on: y for Top, z for the sides.
                Vec3 size = Vec3::Scale(box->size, c->transform().LossyScale());
                s.halfThickness = 0.5f * (std::string_view(name) == "Top" ? size.y : size.z);
            }
        }
        return s;
    };
    left_ = side("Left");
    right_ = side("Right");
    top_ = side("Top");
    // The pocket sits over the widest standing surface, as near the middle as it allows.
    ArenaRoutes routes;
    GameObject* mapRoot = gameObject();
    while (mapRoot->Parent()) mapRoot = mapRoot->Parent();
    routes.Build(scene(), mapRoot);
    const ArenaRoutes::Surface* floor = nullptr;
    for (const auto& s : routes.Surfaces())
        if (!floor || s.zMax - s.zMin > floor->zMax - floor->zMin) floor = &s;
    if (floor) {
        // A floor from z = 1 to 9 with half width 2 gives lo = 3 and hi = 7, so the centre is 3,
        // the closest to 0. On a floor narrower than the pocket, hi is raised to lo, since clamp
        // needs its bounds in order.
        float lo = floor->zMin + pocketHalfWidth, hi = std::max(lo, floor->zMax - pocketHalfWidth);
        pocketZ_ = std::clamp(0.0f, lo, hi);
        floorTop_ = floor->top;
    }
    if (Game* g = Game::instance(scene()); g && g->ingameUI) g->ingameUI->ShowTime(message, messageSeconds);
    MatchReport::Send(scene(), "closing", {{"wave_seconds", std::round(waveSeconds_ * 1000.0f) / 1000.0f}});
}

void ClosingBorders::CatchOutsiders() {
    // Contacts come only when bodies meet a moving border in the solver; a body resting against
    // it, or swept past it between steps, is caught here by where it is.
    const Game* g = Game::instance(scene());
    if (!g) return;
    // Each face is the border's inner edge. The huge fallback values make a missing border catch
    // nobody.
    const float leftFace = left_.object ? left_.object->transform().Position().z - left_.halfThickness : 1e9f;
    const float rightFace = right_.object ? right_.object->transform().Position().z + right_.halfThickness : -1e9f;
    const float topFace = top_.object ? top_.object->transform().Position().y - top_.halfThickness : 1e9f;
    for (CharacterInformation* p : g->LivePlayers()) {
        if (!p->isAlive || !p->mainRig || !p->characterHealth) continue;
        const Vec3 at = p->mainRig->Position();
        if (at.z > leftFace || at.z < rightFace || at.y > topFace)
            p->characterHealth->TakeDamage(kBorderDamage, nullptr, false);
    }
}

void ClosingBorders::Place(float k, float extra) {
    auto move = [](Side& s, float axisTarget, bool vertical, float k) {
        if (!s.object) return;
        Vec3 p = s.start;
        float& a = vertical ? p.y : p.z;
        a = a + (axisTarget - a) * k;
        s.object->transform().SetPosition(p);
    };
    // Left lies towards +z, Right towards -z; once at the pocket the two keep coming until they meet.
    const float leftAt = std::max(pocketZ_ + left_.halfThickness, pocketZ_ + pocketHalfWidth + left_.halfThickness - extra);
    // With pocketZ_ = 0, half width 2, half thickness 0.5 and extra 1.5, Right's centre is
    // min(-0.5, -1) = -1. From extra = 2 on it stays at -0.5, its face on the pocket's centre
    // line, where Left's face stops too.
    const float rightAt =
        std::min(pocketZ_ - right_.halfThickness, pocketZ_ - pocketHalfWidth - right_.halfThickness + extra);
    move(left_, leftAt, false, k);
    move(right_, rightAt, false, k);
    move(top_, floorTop_ + pocketHeight + top_.halfThickness, true, k);
}

}  // namespace lb
