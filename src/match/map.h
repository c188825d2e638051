// An arena map: identity, backdrop group, the four spawn points and the tween
// that slides it in between waves.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace lb {

class TweenPosition;

class Map : public Component {
public:
    LB_COMPONENT(Map)
    int id = 0;
    int backgroundID = 0;
    std::vector<GameObject*> spawnPosition;
    TweenPosition* tweener = nullptr;

    /// Makes every body of the map kinematic (except "Bomb" objects) before it slides in.
    void PrepareToTween();
    /// Releases them after the slide.
    void DoneTween();

    void Load(const ContentReader& r) override;

private:
    void SetKinematic(bool on);
};

}  // namespace lb
