// The demonstration fight behind the main menu: computer stickmen brawling on
// their own arena, immune to damage, silent while a panel lies over the menu.
//
// Template: "visualObject" (the demonstration's root), "demoPlayers" (stickmen),
// "demoMap" (its Map gives one spawn point per stickman), "playerColors" (one per
// stickman), "topPanel" (panels that cover the menu). Screens named shop,
// missions or reward found in the scene count as top panels too.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class CharacterInformation;
class Game;
class GameObject;
class Map;

class MenuVisualEffectController : public Component {
public:
    LB_COMPONENT(MenuVisualEffectController)
    static constexpr float kDemoHealth = 100;

    GameObject* visualObject = nullptr;
    std::vector<CharacterInformation*> demoPlayers;
    Map* demoMap = nullptr;
    std::vector<Color> playerColors;
    Game* game = nullptr;
    std::vector<GameObject*> topPanel;

    /// When the menu is loaded; `start` at the first load after start-up.
    virtual void Show(bool start);
    /// When gameplay is loaded.
    virtual void Hide();
    /// False while any top panel is shown: the demonstration stickmen stay silent.
    bool CanPlaySound() const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Start() override;
};

}  // namespace lb
