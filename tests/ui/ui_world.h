// A headless scene with the input and UI systems and one UI root; touches are
// injected in UI units and go through the input system like device touches.
#pragma once

#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/components.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace lb::test {

/// Counts what one touch area receives.
struct Probe {
    int presses = 0, releases = 0, clicks = 0, drags = 0;
    Vec2 dragged{0, 0};
    void Attach(UITouchArea* a) {
        a->onPress.Subscribe(this, [this](bool down) { (down ? presses : releases)++; });
        a->onClick.Subscribe(this, [this] { ++clicks; });
        a->onDrag.Subscribe(this, [this](Vec2 d) {
            ++drags;
            dragged += d;
        });
    }
};

struct UIWorld {
    Scene scene;
    UISystem* ui = nullptr;
    InputSystem* input = nullptr;
    GameObject* root = nullptr;

    explicit UIWorld(int w = 1280, int h = 720) {
        Display::Of(scene).width = w;
        Display::Of(scene).height = h;
        ui = UISystem::Install(scene);
        input = InputSystem::Of(scene);
        input->SetScreenSize(w, h);
        root = scene.CreateObject("UI");
        root->AddComponent<UIRoot>();
    }

    GameObject* Object(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
        GameObject* g = scene.CreateObject(name, parent ? parent : root);
        g->transform().SetLocalPosition({pos.x, pos.y, 0});
        return g;
    }
    /// A sprite-faced touch area of the given size.
    UITouchArea* Button(const std::string& name, Vec2 pos, Vec2 size, int depth = 0, GameObject* parent = nullptr) {
        GameObject* g = Object(name, pos, parent);
        auto* s = g->AddComponent<UISprite>();
        s->spriteName = "white";
        s->SetSize(size.x, size.y);
        s->depth = depth;
        return g->AddComponent<UITouchArea>();
    }

    /// UI units to the raster pixels a device reports.
    Vec2 Raster(Vec2 ui) const {
        Vec2 s = this->ui->UIToScreen(ui);
        return {s.x, static_cast<float>(this->ui->ScreenHeight()) - s.y};
    }
    void Down(Vec2 ui, int64_t finger = 1) { input->InjectTouch(TouchEvent::Type::Down, finger, Raster(ui)); }
    void Move(Vec2 ui, int64_t finger = 1) { input->InjectTouch(TouchEvent::Type::Move, finger, Raster(ui)); }
    void Up(Vec2 ui, int64_t finger = 1) { input->InjectTouch(TouchEvent::Type::Up, finger, Raster(ui)); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60.0f);
    }
    void Tap(Vec2 ui, int64_t finger = 1) {
        Down(ui, finger);
        Frame();
        Up(ui, finger);
        Frame();
    }
};

}  // namespace lb::test
