// How the body's joints change between life and death, and the pose a frozen
// stickman stands in before a fight. In life the joints keep the template's
// limits and springs, which hold the trunk stiff enough to stay upright; on
// death every spring goes and the limits open to what a human body allows, with
// less angular drag, so the body crumples and drapes over edges. A respawn puts
// life's values back. The stand pose puts every part back in the template's
// arrangement around the root and bends the joints named in content (arms a
// little out, knees soft), so the countdown shows a stance instead of a pole.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CharacterInformation;
class ConfigurableJoint;
class Rigidbody;

class CharacterRagdoll : public Component {
public:
    LB_COMPONENT(CharacterRagdoll)

    struct Limits {
        float low = 0, high = 0;
    };

    void GoLimp();
    void RestoreLife();
    bool Limp() const { return limp_; }
    /// Back to the template arrangement plus the stand bends. Only for a frozen body; before the
    /// joints have taken their rest pose (the first physics step) it waits for that step.
    void StandPose();

    void Load(const ContentReader& r) override;
    void Awake() override;
    void FixedUpdate() override;

private:
    struct JointLife {
        ConfigurableJoint* joint = nullptr;
        Limits life, death;
        float lifeXSpring = 0, lifeXDamper = 0, lifeYZSpring = 0, lifeYZDamper = 0;
    };
    struct Bend {
        ConfigurableJoint* joint = nullptr;
        float degrees = 0;
    };
    struct Rest {
        GameObject* object = nullptr;
        Vec3 position;  ///< relative to the root
        Quat rotation;
    };
    CharacterInformation* info_ = nullptr;
    std::vector<JointLife> joints_;
    std::vector<Bend> bends_;
    std::vector<Rest> rest_;
    std::vector<std::pair<Rigidbody*, float>> drag_;  ///< each body's angular drag in life
    float limpAngularDrag_ = 1;
    bool limp_ = false;
    bool posePending_ = false;
    int steps_ = 0;
    void ApplyPose();
    /// The parts hanging from joint j's body, that body included.
    std::vector<GameObject*> Below(const ConfigurableJoint* j) const;
};

}  // namespace lb
