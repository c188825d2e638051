// Behaviour attached to a scene object. The frame loop calls the virtual steps
// below; everything a component does starts from one of them, a contact
// callback, or a public operation called by another component.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/collision.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class GameObject;
class Transform;
class Scene;
class ContentReader;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Type name used by templates and error messages.
    virtual const char* TypeName() const = 0;

    // Lifecycle, called by the scene.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Contacts, delivered after each physics step to the components of the touching body.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    /// Reads the fields of this component from a template.
    virtual void Load(const ContentReader&) {}

    // Timed routines owned by this component; stopped when it is destroyed or its object deactivates.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();
    /// Calls fn after `delay` seconds of game time.
    RoutineHandle Invoke(std::function<void()> fn, float delay);

    bool IsStarted() const { return started_; }
    bool IsAwake() const { return awake_; }

    /// Which of FixedUpdate, Update and LateUpdate this component's class overrides
    /// (bits of FramePhase), so the frame loop passes over the others. Given the
    /// object's own type, LB_COMPONENT answers for its class; any other type (a class
    /// deriving from a component without declaring itself) gets every step.
    enum FramePhase : unsigned char { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kEveryPhase = 7 };
    virtual unsigned char FramePhases(const std::type_info&) const { return kEveryPhase; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    unsigned char phases_ = kEveryPhase;
};

}  // namespace lb

/// Declares the type name of a component class; put inside the class body.
#define LB_COMPONENT(T) \
    static constexpr const char* StaticTypeName() { return #T; } \
    const char* TypeName() const override { return #T; } \
    unsigned char FramePhases(const std::type_info& actual) const override { \
        using Step_ = void (::lb::Component::*)(); \
        if (actual != typeid(T)) return kEveryPhase; \
        return (std::is_same_v<decltype(&T::FixedUpdate), Step_> ? 0 : kFixedUpdate) | \
               (std::is_same_v<decltype(&T::Update), Step_> ? 0 : kUpdate) | \
               (std::is_same_v<decltype(&T::LateUpdate), Step_> ? 0 : kLateUpdate); \
    }
