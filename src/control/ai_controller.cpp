#include "control/ai_controller.h"

#include <algorithm>
#include <cmath>

#include "body/character_information.h"
#include "body/character_movement.h"
#include "body/character_rotation.h"
#include "body/character_step.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/weapon.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "match/game.h"
#include "match/map.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb {

LB_REGISTER_COMPONENT(AIController);

namespace {
Vec3 BodyOf(const CharacterInformation* c) {
    if (c->mainRig) return c->mainRig->transform().Position();
    return c->gameObject()->transform().Position();
}

bool Alive(const Ref<CharacterInformation>& c) { return c && c->isAlive; }
}  // namespace

void AIController::Load(const ContentReader& r) {
    punchRange = r.Float("punchRange", punchRange);
    gunRange = r.Float("gunRange", gunRange);
    if (!(punchRange > 0)) r.Fail("punchRange", "must be greater than 0");
    if (!(gunRange > 0)) r.Fail("gunRange", "must be greater than 0");
    if (r.Has("info")) info = r.ComponentAt<CharacterInformation>("info");
    if (r.Has("aimHelper")) aimHelper = r.ComponentAt<AimHelper>("aimHelper");
    if (r.Has("fighting")) fighting = r.ComponentAt<CharacterFighting>("fighting");
    if (r.Has("health")) health = r.ComponentAt<CharacterHealth>("health");
    if (r.Has("rotation")) rotation = r.ComponentAt<CharacterRotation>("rotation");
    if (r.Has("movement")) movement = r.ComponentAt<CharacterMovement>("movement");
    if (r.Has("step")) step = r.ComponentAt<CharacterStep>("step");
    if (r.Has("specialTarget")) specialTarget = r.ObjectAt("specialTarget");
}

void AIController::FindSiblings() {
    GameObject* g = gameObject();
    if (!info) info = g->GetComponent<CharacterInformation>();
    if (!fighting) fighting = g->GetComponent<CharacterFighting>();
    if (!health) health = g->GetComponent<CharacterHealth>();
    if (!rotation) rotation = g->GetComponent<CharacterRotation>();
    if (!movement) movement = g->GetComponent<CharacterMovement>();
    if (!step) step = g->GetComponent<CharacterStep>();
    if (!aimHelper && info) aimHelper = info->aimHelper;
    if (!aimHelper) aimHelper = g->GetComponentInChildren<AimHelper>(true);
}

void AIController::Awake() {
    FindSiblings();
    if (CharacterHealth* h = health.Get())
        h->OnStickmanTakeDamage.Subscribe(this, [this](CharacterInformation* a, float d) { OnStickmanTakeDamage(a, d); });
}

void AIController::Start() {
    // The hub finds its aim helper at creation; pick it up if Awake ran first.
    FindSiblings();
}

void AIController::OnDestroy() {
    if (CharacterHealth* h = health.Get()) h->OnStickmanTakeDamage.Unsubscribe(this);
}

float AIController::playingRange() const { return Armed() ? gunRange : punchRange; }

bool AIController::Armed() const { return fighting && fighting->hasWeapon(); }

Vec3 AIController::Body() const { return BodyOf(info); }

// ---------------------------------------------------------------------------
// Each frame

void AIController::Update() {
    if (!info || info->freeze) return;
    const float t = scene().time.DeltaTime();
    if (startDelay > 0) {
        startDelay -= t;
        return;
    }
    // A stickman nobody registered (a body test, a probe) is not in a fight: leave its body alone.
    if (!info->isAlive || listEnemy.empty()) return;

    if (!Armed()) targetWeapon = GetTargetWeapon();
    if (!Alive(targetEnemy)) targetEnemy = GetNearestTargetEnemy();

    delayCheck -= t;
    if (delayCheck <= 0) {
        delayCheck = profile.checkInterval;
        // Who hurt it most is worked out and the records cleared; only a retaliating level
        // turns on that stickman, otherwise the target stays the same.
        if (!info->isDemo) {
            CharacterInformation* worst = GetMostDamageEnemy();
            if (profile.retaliate && worst && worst != info && worst->isAlive) targetEnemy = Ref<CharacterInformation>(worst);
        }
    }

    if (!Alive(targetEnemy)) {
        if (step) step->StopRunAnimation();
        return;
    }

    Random& random = scene().random;
    const bool randomJump = random.Range(0, 1000) < kRandomJumpBelow;
    // The random hop only from the ground: taken in the air it spends the air jump and doubles
    // the flight.
    if (randomJump && info->isGrounded) AIJump();
    else if (info->wallNormal != Vec3::Zero()) WallJump();
    if (info->isDemo && random.Range(0, 1000) <= kDemoJumpUpTo) AIJump();

    if (!specialTarget) {
        RefreshRoutes();
        Weapon* w = targetWeapon.Get();
        if (!Armed() && w) {
            const Vec3 at = w->transform().Position();
            if (Stalled(w, Vec3::Distance(Body(), at), t)) {
                GiveUpGoal();
            } else if (!Navigate(at)) {
                ToTargetWeapon();
                const Vec3 me = Body();
                // Never into the underside of a platform (the route leads out from under it), and
                // only for a weapon within a jump's reach that has come to rest.
                if (at.y > me.y && std::fabs(at.x - me.x) < punchRange && !CeilingAbove() &&
                    std::fabs(at.z - me.z) < kWeaponJumpReach && (!w->body || w->body->Velocity().y > -1.0f)) AIJump();
            }
        } else {
            const Vec3 at = BodyOf(targetEnemy.Get());
            if (!Navigate(at)) KeepRangeWithStickman();
            if (canAttack) goalKey_ = nullptr;  // in its band: nothing to reach
            else if (Stalled(targetEnemy.Get(), Vec3::Distance(Body(), at), t)) GiveUpGoal();
        }
    }

    CharacterInformation* target = targetEnemy.Get();
    if (profile.HumanAim()) HumanAim(BodyOf(target), t);
    else AimTargetStickman(BodyOf(target));
    if ((Armed() && canAttack) || Vec3::Distance(Body(), BodyOf(target)) < punchRange) {
        // A slower level needs a moment in range before it strikes.
        inRange_ += t;
        if (inRange_ >= profile.attackDelay) AttackTargetStickman();
    } else {
        inRange_ = 0;
    }
}

// ---------------------------------------------------------------------------
// Choices

Weapon* AIController::GetTargetWeapon() {
    if (!info) return nullptr;
    const Vec3 me = Body();
    Weapon* best = nullptr;
    float bestDistance = kSearchRange;
    // A level that prefers strong weapons counts a weapon nearer by its damage rate.
    float topRate = 0;
    if (profile.strongerWeapons > 0)
        for (Weapon* w : Weapon::All(scene()))
            if (!w->owner) topRate = std::max(topRate, DamageRate(*w));
    float bestScore = kSearchRange;
    for (Weapon* w : Weapon::All(scene())) {
        if (!w->gameObject()->activeInHierarchy() || w->owner) continue;
        if (IsForgotten(w)) continue;
        Vec3 at = w->transform().Position();
        if (at.y <= kLostWeaponY) continue;
        float d = Vec3::Distance(me, at);
        if (d >= bestDistance && profile.strongerWeapons <= 0) continue;
        if (d >= kSearchRange) continue;
        float score = d;
        if (topRate > 0) score -= profile.strongerWeapons * DamageRate(*w) / topRate;
        if (!best || score < bestScore) {
            bestScore = score;
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

CharacterInformation* AIController::GetNearestTargetEnemy() {
    std::vector<CharacterInformation*> alive;
    for (auto& e : listEnemy)
        if (e && e.Get() != info && e->isAlive) alive.push_back(e.Get());
    if (alive.empty()) return nullptr;
    return alive[scene().random.Range(0, static_cast<int>(alive.size()))];
}

CharacterInformation* AIController::GetMostDamageEnemy() {
    CharacterInformation* best = nullptr;
    float most = 0;
    for (auto& d : damageInfos) {
        if (d.attacker.Get() == info) continue;
        if (d.totalDamage > most) {
            best = d.attacker.Get();
            most = d.totalDamage;
        }
        d.Reset();
    }
    return best;
}

// ---------------------------------------------------------------------------
// Movement

void AIController::ToTargetWeapon() {
    Weapon* w = targetWeapon.Get();
    if (!w || !info) return;
    float s = mathf::Sign(w->transform().Position().z - Body().z);
    if (step) step->PlayRunAnimation();
    if (movement) movement->Move(s);
    lastMove_ = s;
    CheckWallToJump(s);
}

void AIController::KeepRangeWithStickman() {
    CharacterInformation* target = targetEnemy.Get();
    if (!target || !info) return;
    const float offset = BodyOf(target).z - Body().z;
    const float dz = std::fabs(offset);
    // Just after a punch it wants twice the room, so it steps back between blows.
    float m = 1;
    if (!Armed() && fighting && fighting->sincePunch < kPunchBackOff) m = 2;
    const float range = playingRange();
    float dir = 0;
    if (dz < range * (1 - rangeDelta) * m) dir = -1;
    else if (dz > range * (1 + rangeDelta) * m) dir = 1;
    const float move = dir * mathf::Sign(offset);
    lastMove_ = move;
    if (move == 0) {
        if (step) step->StopRunAnimation();
        canAttack = true;
    } else {
        if (step) step->PlayRunAnimation();
        if (movement) movement->Move(move);
        // Backing off, the wall behind it is the arena's edge: nothing to climb there.
        if (dir > 0) CheckWallToJump(move);
        else lastMove_ = 0;
        canAttack = false;
    }
}

void AIController::CheckWallToJump(float side) {
    // The side it runs: only a wall that way is in its way.
    if (side != 0) lastMove_ = mathf::Sign(side);
    if (info && info->sinceWall < kWallJumpWindow) WallJump();
}

void AIController::WallJump() {
    if (!info) return;
    // The normal stays until the next jump: a wall brushed long ago is no wall in its way now.
    if (info->sinceWall >= kWallJumpWindow) return;
    // A climb picks its own jumps; a hop at the platform's side on landing short only bounces off it.
    if (climbing_ > 0) return;
    // Only a wall in the way it runs, from the ground, once per landing: no climbing a wall hop
    // after hop.
    if (info->isGrounded && info->sinceJumped > kJumpInterval) wallJumped_ = false;
    if (!info->isGrounded && info->sinceGrounded >= kJumpInterval) return;
    const Vec3 n = info->wallNormal;
    if (wallJumped_ || lastMove_ == 0 || (n != Vec3::Zero() && n.z * lastMove_ >= 0)) return;
    AIJump();
    if (info->sinceJumped <= 0) wallJumped_ = true;
}

void AIController::AIJump() {
    if (!info || info->sinceJumped < kJumpInterval) return;
    // Opponents never wall-jump: they always go straight up.
    RequestJump(*info, movement, true);
}

// ---------------------------------------------------------------------------
// Other levels of the arena

void AIController::RefreshRoutes() {
    GameObject* root = nullptr;
    if (Game* g = Game::instance(scene()))
        if (Map* m = g->playingMap.Get()) root = m->gameObject();
    const Vec3 at = root ? root->transform().Position() : Vec3::Zero();
    if (routesBuilt_ && routesRoot_.Get() == root && Vec3::Distance(at, routesRootAt_) < 0.01f) return;
    routes_.Build(scene(), root);
    routesRoot_ = Ref<GameObject>(root);
    routesRootAt_ = at;
    routesBuilt_ = true;
}

void AIController::RunTowards(float z) {
    if (step) step->PlayRunAnimation();
    lastMove_ = mathf::Sign(z - Body().z);
    if (movement) movement->Move(lastMove_);
    canAttack = false;
}

bool AIController::CeilingAbove() const { return routes_.Overhead(Body(), kCeilingReach) >= 0; }

bool AIController::Navigate(const Vec3& goal) {
    if (!info || !info->mainRig) return false;
    if (climbing_ > 0) {
        climbing_ -= scene().time.DeltaTime();
        if (info->isGrounded && info->sinceJumped > kJumpInterval) {
            climbing_ = 0;
        } else {
            RunTowards(climbZ_);
            // The air jump at the top of the first one, if that fell short of the platform.
            if (!climbAirJumped_ && info->mainRig->Velocity().y < 0.5f && Body().y < climbTop_ + kStandingHip) {
                AIJump();
                if (info->sinceJumped <= 0) climbAirJumped_ = true;
            }
            return true;
        }
    }
    const ArenaRoutes::Step route = routes_.Route(Body(), goal);
    using Kind = ArenaRoutes::Step::Kind;
    switch (route.kind) {
        case Kind::Direct:
            return false;
        case Kind::LeaveUnder:
        case Kind::Approach:
        case Kind::WalkOff:
            RunTowards(route.moveZ);
            return true;
        case Kind::Launch: {
            RunTowards(route.moveZ);
            // Still running away from the platform (it came out from under it): brake first.
            const float toward = mathf::Sign(route.moveZ - Body().z);
            if (info->mainRig->Velocity().z * -toward > 0.5f) return true;
            if (info->isGrounded || info->sinceGrounded < kJumpInterval) {
                AIJump();
                if (info->sinceJumped <= 0) {
                    climbing_ = kClimbSeconds;
                    climbZ_ = route.moveZ;
                    climbAirJumped_ = false;
                    climbTop_ = routes_.Surfaces()[route.surface].top;
                }
            }
            return true;
        }
    }
    return false;
}

bool AIController::Stalled(const void* key, float distance, float dt) {
    const int surface = routes_.Below(Body());
    if (key != goalKey_ || surface != lastSurface_) {
        goalKey_ = key;
        lastSurface_ = surface;
        bestDistance_ = distance;
        stalled_ = 0;
        return false;
    }
    if (distance < bestDistance_ - kProgressStep) {
        bestDistance_ = distance;
        stalled_ = 0;
        return false;
    }
    stalled_ += dt;
    return stalled_ >= kStallSeconds;
}

void AIController::GiveUpGoal() {
    goalKey_ = nullptr;
    climbing_ = 0;
    if (!Armed() && targetWeapon) {
        forgotten_.push_back({targetWeapon, scene().time.time + kForgetWeapon});
        targetWeapon = GetTargetWeapon();
        return;
    }
    // Another stickman: the nearest living one other than the one out of reach.
    CharacterInformation* best = nullptr;
    float bestDistance = 0;
    for (auto& e : listEnemy) {
        CharacterInformation* c = e.Get();
        if (!c || c == info || c == targetEnemy.Get() || !c->isAlive) continue;
        float d = Vec3::Distance(Body(), BodyOf(c));
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    if (best) targetEnemy = Ref<CharacterInformation>(best);
}

bool AIController::IsForgotten(const Weapon* w) const {
    const double now = scene().time.time;
    for (const Forgotten& f : forgotten_)
        if (f.weapon.Get() == w && f.until > now) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Fighting

void AIController::AimTargetStickman(const Vec3& /*target*/) {
    CharacterInformation* t = targetEnemy.Get();
    if (aimHelper && t) aimHelper->TargetAim(BodyOf(t));
}

float AIController::DamageRate(const Weapon& w) {
    const float cooldown = std::max(0.05f, w.WeaponShootCooldown());
    return w.WeaponDamage() * static_cast<float>(std::max(1, w.multipleShotCount) * std::max(1, w.burstShotCount)) /
           cooldown;
}

void AIController::HumanAim(const Vec3& target, float dt) {
    if (!aimHelper || !aimHelper->aimTarget) return;
    Random& random = scene().random;
    // A hand does not hold still: the aim wanders to a new point near the target now and then.
    aimOffsetLeft_ -= dt;
    if (aimOffsetLeft_ <= 0) {
        aimOffsetLeft_ = profile.aimErrorInterval;
        aimOffset_ = {0, random.Range(-profile.aimError, profile.aimError),
                      random.Range(-profile.aimError, profile.aimError)};
    }
    const Vec3 want = target + aimOffset_;
    if (!aimStarted_) {
        aimPoint_ = want;
        aimStarted_ = true;
    }
    // It trails the target ...
    if (profile.aimLag > 0) aimPoint_ = aimPoint_ + (want - aimPoint_) * (1 - std::exp(-dt / profile.aimLag));
    else aimPoint_ = want;
    // ... and turns no faster than an arm can.
    const Vec3 from = aimHelper->transform().Position();
    const Vec3 current = aimHelper->aimTarget->transform().Position() - from;
    Vec3 next = aimPoint_ - from;
    const float maxTurn = profile.turnRate * dt * kDeg2Rad;
    if (profile.turnRate > 0 && current.Magnitude() > 1e-4f && next.Magnitude() > 1e-4f) {
        // Angles in the play plane (y up, z across).
        const float a0 = std::atan2(current.y, current.z), a1 = std::atan2(next.y, next.z);
        float d = a1 - a0;
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        if (std::fabs(d) > maxTurn) {
            const float a = a0 + (d > 0 ? maxTurn : -maxTurn);
            const float len = next.Magnitude();
            next = {0, std::sin(a) * len, std::cos(a) * len};
        }
    }
    aimHelper->TargetAim(from + next);
}

void AIController::SetDifficulty(Difficulty d) {
    difficulty = d;
    profile = OpponentProfile::For(d);
}

Difficulty AIController::ChooseDifficulty() const {
    if (forced_) return *forced_;
    if (!info || info->isDemo) return Difficulty::Normal;
    // The player's own stickman under autoplay fights as the plain opponent.
    if (Game* g = Game::instance(scene()); g && !g->players.empty() && g->players[0].Get() == info)
        return Difficulty::Normal;
    return OpponentDifficulty::Current(scene());
}

void AIController::AttackTargetStickman() {
    if (scene().random.Range(0, 1000) <= kAttackJumpUpTo) AIJump();
    if (fighting) fighting->Attack();
}

// ---------------------------------------------------------------------------
// Match set-up

void AIController::RegisterEnemies(const std::vector<CharacterInformation*>& inputList) {
    listEnemy.clear();
    damageInfos.clear();
    for (auto* c : inputList) {
        listEnemy.emplace_back(c);
        damageInfos.emplace_back(c);
    }
    rangeDelta = scene().random.Range(kMinRangeDelta, kMaxRangeDelta);
    SetDifficulty(ChooseDifficulty());
    rangeDelta *= profile.rangeDeltaScale;
}

void AIController::ResetTarget() {
    targetEnemy.Reset();
    inRange_ = 0;
    aimStarted_ = false;
    forgotten_.clear();
    goalKey_ = nullptr;
    climbing_ = 0;
    for (auto& d : damageInfos) d.Reset();
}

void AIController::OnStickmanTakeDamage(CharacterInformation* attacker, float damage) {
    if (!attacker) return;
    for (auto& d : damageInfos) {
        if (d.attacker.Get() == attacker) {
            d.totalDamage += damage;
            return;
        }
    }
}

}  // namespace lb
