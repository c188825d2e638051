// A sound for an animation state: entering the state plays the clip once at
// the main camera, as a one-off not tied to any object. The sound option is
// not consulted. Whatever drives the state calls OnStateEnter.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace lb {

class PlaySoundScript : public Component {
public:
    LB_COMPONENT(PlaySoundScript)

    std::string soundClip;

    void OnStateEnter();

    void Load(const ContentReader& r) override;
};

}  // namespace lb
