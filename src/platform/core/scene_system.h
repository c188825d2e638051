// A service that lives with a scene and joins the frame loop: physics, audio,
// input, drawing. Game code finds them with Scene::GetSystem<T>().
#pragma once

namespace lb {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed step of dt game seconds, after the components' FixedUpdate.
    virtual void PhysicsStep(Scene&, float /*dt*/) {}
    /// Once per frame before the components' Update (input polling).
    virtual void BeginFrame(Scene&) {}
    /// After LateUpdate, before drawing.
    virtual void LateFrame(Scene&) {}
};

}  // namespace lb
