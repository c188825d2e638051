// Damage one enemy has dealt to a computer opponent since the last reset.
#pragma once

#include "platform/core/object.h"

namespace lb {

class CharacterInformation;

class DamageInfomation {
public:
    explicit DamageInfomation(CharacterInformation* a) : attacker(a) {}
    Ref<CharacterInformation> attacker;
    float totalDamage = 0;
    void Reset() { totalDamage = 0; }
};

}  // namespace lb
