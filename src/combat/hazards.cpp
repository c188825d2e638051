/*
 * Runs beams, hurtful contacts and the drawing of spike strips. Both beams cast a ray each frame,
 * move the end object to where it stops and draw the lines up to that object; the turret turns
 * first and then passes the part it met to TakeDamage. Contact damage is driven by collision
 * callbacks instead. The components share stateless helpers and no data, and the damage they deal
 * names no attacker.
 */
#include "combat/hazards.h"

#include <cmath>
#include <string>

#include "combat/character_part.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"

namespace lb {

LB_REGISTER_COMPONENT(Laser);
LB_REGISTER_COMPONENT(LaserTurret);
LB_REGISTER_COMPONENT(TouchMeAndTakeDamage);
LB_REGISTER_COMPONENT(SpikeTeeth);

namespace {
GameObject* RequireObject(const ContentReader& r, const char* key) {
    if (!r.Has(key)) r.Fail(key, "missing: expected an object path");
    return r.ObjectAt(key);
}

LineRenderer* RequireLine(const ContentReader& r, const char* key) {
    if (!r.Has(key)) r.Fail(key, "missing: expected the path of an object with a LineRenderer");
    return r.ComponentAt<LineRenderer>(key);
}

/// The beam fields the plain laser and the turret share.
template <class Beam>
void LoadBeam(const ContentReader& r, Beam& b) {
    // A template rather than a base class: Beam needs just these member names, which Laser and
    // LaserTurret both declare.
    b.laserbeam = RequireLine(r, "laserbeam");
    b.startRaycastPoint = RequireObject(r, "startRaycastPoint");
    b.endLaser = RequireObject(r, "endLaser");
    b.maxLaserDistance = r.Float("maxLaserDistance", b.maxLaserDistance);
    // This is the reach of the ray and, for Laser, also the drawn length of a beam that meets
    // nothing, so it has to be positive.
    if (!(b.maxLaserDistance > 0)) r.Fail("maxLaserDistance", "must be greater than 0");
    if (r.Has("glow")) b.glow = r.ComponentAt<LineRenderer>("glow");
}

/// The part whose shape the ray met, if that shape belongs to a stickman.
CharacterPart* PartHit(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->GetComponent<CharacterPart>() : nullptr;
}

/// The part on the other side of a contact: the touching body's object, else the shape's own.
CharacterPart* PartTouching(const Collision& c) {
    if (c.gameObject)
        if (auto* p = c.gameObject->GetComponent<CharacterPart>()) return p;
    return c.collider ? c.collider->gameObject()->GetComponent<CharacterPart>() : nullptr;
}

// Clears hit first, so that after a miss its collider is null and not left over from the frame
// before. A scene without physics or a zero direction counts as a miss.
bool Cast(Scene& scene, const Ray& ray, float reach, RaycastHit& hit) {
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Of(scene);
    if (!world || ray.direction == Vec3::Zero()) return false;
    return world->Raycast(ray.origin, ray.direction, hit, reach);
}

void DrawBeam(LineRenderer* beam, LineRenderer* glow, const Vec3& from, const Vec3& to) {
    if (beam) beam->SetPositions({from, to});
    if (glow) glow->SetPositions({from, to});
}
}  // namespace

// ---------------------------------------------------------------------------
// Laser

void Laser::Load(const ContentReader& r) { LoadBeam(r, *this); }

void Laser::Update() {
    if (!startRaycastPoint || !endLaser) return;
    const Transform& start = startRaycastPoint->transform();
    ray = {start.Position(), start.Right()};
    if (Cast(scene(), ray, maxLaserDistance, hit)) {
        endLaser->transform().SetPosition(hit.point);
    } else {
        // A local position, so the open beam ends along the x axis of the end object's parent, 30
        // units out by default. The line below reads the world position back, which keeps line and
        // end object together in both cases.
        endLaser->transform().SetLocalPosition({maxLaserDistance, 0, 0});
    }
    DrawBeam(laserbeam, glow, ray.origin, endLaser->transform().Position());
}

// ---------------------------------------------------------------------------
// LaserTurret

void LaserTurret::Load(const ContentReader& r) {
    LoadBeam(r, *this);
    sweepAngle = r.Float("sweepAngle", sweepAngle);
    sweepPeriod = r.Float("sweepPeriod", sweepPeriod);
    sweepPhase = r.Float("sweepPhase", sweepPhase);
    if (sweepAngle < 0 || sweepAngle >= 180) r.Fail("sweepAngle", "expected 0 (fixed) up to below 180 degrees");
    // Sweep divides by the period, but a fixed turret returns before that, so its period is not
    // checked.
    if (sweepAngle > 0 && !(sweepPeriod > 0)) r.Fail("sweepPeriod", "a sweeping turret needs a period above 0");
}

// Each swing is applied to this stored rotation and not to the current one; otherwise the angles
// would add up from frame to frame.
void LaserTurret::Start() { restRotation_ = transform().LocalRotation(); }

void LaserTurret::Sweep(float dt) {
    if (sweepAngle <= 0) return;
    sweepTime_ += dt;
    // With a period of 4 s and phase 0, the turret stands at +sweepAngle after 1 s, back at rest
    // after 2 s and at -sweepAngle after 3 s. A sweepPhase of 0.25 starts it at +sweepAngle.
    float phase = sweepTime_ / sweepPeriod + sweepPhase;
    float angle = sweepAngle * std::sin(phase * 2.0f * kPi);
    // About the axis across the play plane, so the beam stays in the plane.
    transform().SetLocalRotation(restRotation_ * Quat::Euler(angle, 0, 0));
}

void LaserTurret::Update() {
    if (!startRaycastPoint || !endLaser) return;
    // The turn comes before the positions are read, so a start point below the turret is taken at
    // this frame's angle.
    Sweep(scene().time.DeltaTime());
    const Vec3 pivot = transform().Position();
    const Vec3 start = startRaycastPoint->transform().Position();
    // The beam's direction comes from two positions, not from an axis of the start point, so that
    // point must stand away from the pivot.
    const Vec3 direction = (start - pivot).Normalized();
    ray = {start, direction};
    const bool got = Cast(scene(), ray, maxLaserDistance, hit);
    endLaser->transform().SetPosition(got ? hit.point : pivot + direction * kOpenBeamLength);
    DrawBeam(laserbeam, glow, start, endLaser->transform().Position());
    if (!got) return;
    // A unit push: the part is not shoved and shows no hit particles, only the burn counts.
    if (CharacterPart* part = PartHit(hit)) part->TakeDamage(kBeamDamage, nullptr, direction);
}

// ---------------------------------------------------------------------------
// TouchMeAndTakeDamage

void TouchMeAndTakeDamage::Load(const ContentReader& r) {
    damage = r.Float("damage", damage);
    if (damage < 0) r.Fail("damage", "must not be negative");
}

void TouchMeAndTakeDamage::OnCollisionEnter(const Collision& c) {
    if (CharacterPart* part = PartTouching(c)) part->TakeDamage(damage, nullptr, Vec3::Zero());
}

// Passes a share of a rate instead of a full hit: with damage 10 and a step of 0.02 s, one call
// passes 10 * 2 * 0.02 = 0.4.
void TouchMeAndTakeDamage::OnCollisionStay(const Collision& c) {
    // Contacts arrive once per physics step, so the step length is the time the contact lasted.
    if (CharacterPart* part = PartTouching(c))
        part->TakeDamage(damage * kStayFactor * scene().time.fixedDeltaTime, nullptr, Vec3::Zero());
}

// ---------------------------------------------------------------------------
// SpikeTeeth

void SpikeTeeth::Load(const ContentReader& r) {
    length = r.Float("length", length);
    height = r.Float("height", height);
    count = r.Int("count", count);
    if (!(length > 0)) r.Fail("length", "must be greater than 0");
    // Layout divides length by count and sizes its point list from it.
    if (count < 1) r.Fail("count", "must be at least 1");
}

void SpikeTeeth::Start() { Layout(); }

void SpikeTeeth::LateUpdate() {
    // Line points are world points: lay the teeth out again when the strip moved (a map slides in).
    const Transform& t = transform();
    // Position and rotation are all that is compared. A change to length, height, count or scale
    // while running does not show until the strip moves or turns.
    if (t.Position() != laidAt_ || t.Rotation() != laidTurn_) Layout();
}

void SpikeTeeth::Layout() {
    auto* line = gameObject()->GetComponent<LineRenderer>();
    if (!line) return;
    const Transform& t = transform();
    laidAt_ = t.Position();
    laidTurn_ = t.Rotation();
    const float tooth = length / static_cast<float>(count);
    std::vector<Vec3> pts;
    // One base point before each tooth, one tip per tooth and a closing base point: 13 points for
    // 6 teeth.
    pts.reserve(static_cast<size_t>(count) * 2 + 1);
    // With length 2 and 6 teeth, each tooth is 0.333 wide: base points run from z = -1 to 1, and
    // the first tip stands at z = -0.833. The last round adds the closing base point without a
    // tip.
    for (int i = 0; i <= count; ++i) {
        float z = -length * 0.5f + tooth * static_cast<float>(i);
        pts.push_back(t.TransformPoint({0, 0, z}));
        if (i < count) pts.push_back(t.TransformPoint({0, height, z + tooth * 0.5f}));
    }
    line->SetPositions(pts);
}

}  // namespace lb
