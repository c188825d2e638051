// The item catalogue (weapons, power-ups, outfits) as the shop and the match
// read it. One copy lives for the whole run; a second copy is removed at creation.
#pragma once

#include <vector>

#include "body/outfit_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "progress/power_up.h"

namespace lb {

class Template;
class Scene;

class Storage : public Component {
public:
    LB_COMPONENT(Storage)

    std::vector<const Template*> weapons;
    std::vector<PowerUp> powerUps;
    std::vector<OutfitData> outfits;

    /// The scene's kept instance, else the first Storage found in the scene (not remembered), else null.
    static Storage* instance(Scene& scene);

    void Load(const ContentReader& r) override;
    void Awake() override;
    void OnDestroy() override;
};

/// Keeps the scene's first object of its kind alive across scene loads; later ones are removed at creation.
class KeepAcrossScenes : public Component {
public:
    LB_COMPONENT(KeepAcrossScenes)
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace lb
