// Single-instance service components (the ad service and its fallback provider).
// The instance is found in the scene or created on first use and remembered by
// that scene, not in a static, so every test scene starts clean and two scenes
// never share one.
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace lb {

template <class T>
class Singleton : public Component {
public:
    /// The scene's instance: the remembered one, else the first found in the scene
    /// (inactive ones too), else a new object named after T that survives scene loads.
    static T* Instance(Scene& scene) {
        if (T* t = Existing(scene)) return t;
        T* found = scene.FindObjectOfType<T>(true);
        if (!found) {
            GameObject* g = scene.CreateObject(T::StaticTypeName());
            g->DontDestroyOnLoad();
            found = g->AddComponent<T>();
        }
        scene.template SetSingleInstanceOf<T>(found);
        return found;
    }
    /// The remembered instance without searching or creating; null when none.
    static T* Existing(Scene& scene) {
        return scene.template LiveSingleInstanceOf<T>();
    }

protected:
    void OnDestroy() override {
        this->scene().template ForgetSingleInstanceOf<T>(this);
    }
};

}  // namespace lb
