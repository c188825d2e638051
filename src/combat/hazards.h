// Arena hazards that are not weapons: a laser that only shows where it points,
// a laser turret whose beam burns the body part it touches, and scenery that
// hurts any body part touching it. They live in the map templates and need no
// set-up. Their damage has no attacker, so it counts for nobody's statistics;
// a death they cause goes to the victim's last recent attacker.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace lb {

class LineRenderer;

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

/// A beam drawn from a start point along its right axis to whatever it meets. No damage.
class Laser : public Component {
public:
    LB_COMPONENT(Laser)

    LineRenderer* laserbeam = nullptr;      ///< point 0 the start, point 1 the end
    GameObject* startRaycastPoint = nullptr;
    GameObject* endLaser = nullptr;          ///< moved to the beam's end each frame
    RaycastHit hit;  ///< collider null when the last cast met nothing
    float maxLaserDistance = 30;
    Ray ray;
    /// A wider, fainter line under the beam that gets the same points (optional look).
    LineRenderer* glow = nullptr;

    void Load(const ContentReader& r) override;
    void Update() override;
};

/// A beam from the turret's pivot out through its start point; a body part in the beam takes
/// 3 per accepted hit. Designers may let it sweep back and forth about the axis across the
/// play plane; without a sweep it stays fixed.
class LaserTurret : public Component {
public:
    LB_COMPONENT(LaserTurret)

    static constexpr float kBeamDamage = 3.0f;
    /// Length of a beam that meets nothing, from the pivot (not maxLaserDistance).
    static constexpr float kOpenBeamLength = 50.0f;

    LineRenderer* laserbeam = nullptr;
    GameObject* startRaycastPoint = nullptr;
    GameObject* endLaser = nullptr;
    RaycastHit hit;  ///< collider null when the last cast met nothing
    float maxLaserDistance = 30;
    Ray ray;
    LineRenderer* glow = nullptr;

    // Sweep (template data): half the swing in degrees (0: fixed), seconds per full swing, and
    // where in the swing it starts (0..1).
    float sweepAngle = 0;
    float sweepPeriod = 4;
    float sweepPhase = 0;

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;

private:
    void Sweep(float dt);
    Quat restRotation_;
    float sweepTime_ = 0;
};

/// Scenery that hurts: a body part that starts touching it takes `damage`, and every physics
/// step the contact lasts it takes damage x 2 x the step (amounts below the minimum do nothing).
class TouchMeAndTakeDamage : public Component {
public:
    LB_COMPONENT(TouchMeAndTakeDamage)
    static constexpr float kStayFactor = 2.0f;

    float damage = 10;

    void Load(const ContentReader& r) override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
};

/// The look of a spike strip: fills the LineRenderer on its object with a row of teeth along
/// the object's local z, standing on its local y = 0.
class SpikeTeeth : public Component {
public:
    LB_COMPONENT(SpikeTeeth)
    float length = 2;   ///< along local z
    float height = 0.3f;
    int count = 6;

    void Load(const ContentReader& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    void Layout();
    Vec3 laidAt_;
    Quat laidTurn_;
};

}  // namespace lb
