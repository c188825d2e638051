// The striking end of a punching limb (a hand or the kicking knee). It deals
// the damage of a swing that CharacterFighting drives: only while that swing
// runs, only early in a short swing, and only at a real impact speed.
#pragma once

#include "platform/core/component.h"

namespace lb {

class AimHelper;
class CharacterFighting;
class CharacterInformation;

class CharacterPunch : public Component {
public:
    LB_COMPONENT(CharacterPunch)
    static constexpr float kDamage = 15.0f;
    /// Push of a blow along the aim, before forceMultiplier.
    static constexpr float kPush = 15.0f * 75.0f;
    static constexpr float kMinImpactSpeed = 5.0f;
    /// A swing of at most a second hits only this early in its run.
    static constexpr float kEarlyWindow = 0.2f;
    static constexpr float kLongSwing = 1.0f;

    AimHelper* aimHelper = nullptr;
    CharacterFighting* fighting = nullptr;
    CharacterInformation* info = nullptr;
    float forceMultiplier = 1.0f;
    bool isSetPunch = false;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace lb
