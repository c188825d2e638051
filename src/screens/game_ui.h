// Base of every screen. A screen's widget tree is a template under content/ui/;
// its component sits on the template's root and finds its widgets by path.
// `Panel` is what Show and Hide switch (the root itself unless the template names
// a child), so a screen whose component must keep running while it is hidden
// (the coin counter) puts its widgets in a child panel.
//
// Template fields: "Panel" (path, default the root), "screen" (the name in the
// `screen` report event: menu, options, pregame, hud, results, revive, pause,
// shop, missions, reward; none: not reported), "startShown" (default false:
// the screen hides itself when the scene starts).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace lb {

class Scene;

class GameUI : public Component {
public:
    GameObject* Panel = nullptr;
    std::string screenName;
    bool startShown = false;

    virtual void Show();
    virtual void Hide();
    /// Opened from a menu button (see MenuUI); shows the screen unless it needs more.
    virtual void OpenFromMenu() { Show(); }
    bool IsShown() const { return PanelObject()->activeInHierarchy(); }

    void Load(const ContentReader& r) override;
    void Awake() override;

protected:
    GameObject* PanelObject() const { return Panel ? Panel : gameObject(); }
};

/// Shows or hides a panel of a screen and reports it as the `screen` event `name`
/// when its state changes.
void SetScreenPanel(Scene& scene, GameObject* panel, const std::string& name, bool shown);

}  // namespace lb
