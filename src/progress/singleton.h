// Single-instance service components (the ad service and its fallback provider).
// The instance is found in the scene or created on first use, and forgotten when
// its object is destroyed, so every test scene starts clean.
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace lb {

template <class T>
class Singleton : public Component {
public:
    static T* Instance(Scene& scene) {
        if (!instance_) {
            instance_ = Ref<T>(scene.FindObjectOfType<T>(true));
        }
        if (!instance_) {
            GameObject* g = scene.CreateObject(T::StaticTypeName());
            g->DontDestroyOnLoad();
            instance_ = Ref<T>(g->AddComponent<T>());
        }
        return instance_.Get();
    }
    /// The remembered instance without searching or creating.
    static T* Existing() { return instance_.Get(); }

protected:
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace lb
