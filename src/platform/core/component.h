// Behaviour attached to a scene object. The frame loop calls the virtual steps
// below; everything a component does starts from one of them, a contact
// callback, or a public operation called by another component.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/collision.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {

class GameObject;
class Transform;
class Scene;
class ContentReader;

/// What a scene has learnt of one component class: which component types it is. A search
/// for a component asks most components whether they are something they are not, and a
/// dynamic_cast that fails compares type names, so each answer is worked out once.
class ComponentKind {
public:
    enum Answer : uint8_t { kUnknown, kIs, kIsNot };
    Answer& About(int typeSlot) {
        if (static_cast<size_t>(typeSlot) >= answers_.size()) answers_.resize(typeSlot + 1, kUnknown);
        return answers_[typeSlot];
    }

private:
    std::vector<Answer> answers_;
};

/// A small number of its own for each component type asked about, for ComponentKind.
int NewComponentTypeSlot();
template <class T>
int ComponentTypeSlot() {
    static const int slot = NewComponentTypeSlot();
    return slot;
}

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

    /// Which of the frame steps and contact callbacks this component's class overrides
    /// (bits of FramePhase), so the frame loop and the contact dispatch pass over the
    /// others. Given the object's own type, LB_COMPONENT answers for its class; any other
    /// type (a class deriving from a component without declaring itself) gets everything.
    enum FramePhase : uint16_t {
        kFixedUpdate = 1 << 0,
        kUpdate = 1 << 1,
        kLateUpdate = 1 << 2,
        kCollisionEnter = 1 << 3,
        kCollisionStay = 1 << 4,
        kCollisionExit = 1 << 5,
        kTriggerEnter = 1 << 6,
        kTriggerStay = 1 << 7,
        kTriggerExit = 1 << 8,
        kEveryPhase = (1 << 9) - 1,
    };
    virtual uint16_t FramePhases(const std::type_info&) const { return kEveryPhase; }
    /// Whether this component's class has the callback of `phase` (a FramePhase bit).
    bool Hears(uint16_t phase) const { return (phases_ & phase) != 0; }

    /// This component as a T, or null: dynamic_cast, with the answer remembered per class.
    template <class T>
    T* As() {
        if constexpr (std::is_same_v<T, Component>) {
            return this;  // every component is one
        } else {
            if constexpr (std::is_base_of_v<Component, T>) {
                if (kind_) {
                    ComponentKind::Answer& a = kind_->About(ComponentTypeSlot<T>());
                    if (a == ComponentKind::kUnknown) a = dynamic_cast<T*>(this) ? ComponentKind::kIs : ComponentKind::kIsNot;
                    return a == ComponentKind::kIs ? static_cast<T*>(this) : nullptr;
                }
            }
            return dynamic_cast<T*>(this);
        }
    }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint16_t phases_ = kEveryPhase;
    size_t sceneSlot_ = 0;           ///< its place in the scene's list of components
    uint8_t parked_ = 0;             ///< frame steps it is out of while its object is inactive
    ComponentKind* kind_ = nullptr;  ///< the scene's, once added to one
};

}  // namespace lb

/// Declares the type name of a component class; put inside the class body.
#define LB_COMPONENT(T) \
    static constexpr const char* StaticTypeName() { return #T; } \
    const char* TypeName() const override { return #T; } \
    uint16_t FramePhases(const std::type_info& actual) const override { \
        using Step_ = void (::lb::Component::*)(); \
        using Contact_ = void (::lb::Component::*)(const ::lb::Collision&); \
        using Trigger_ = void (::lb::Component::*)(::lb::Collider*); \
        if (actual != typeid(T)) return kEveryPhase; \
        return (std::is_same_v<decltype(&T::FixedUpdate), Step_> ? 0 : kFixedUpdate) | \
               (std::is_same_v<decltype(&T::Update), Step_> ? 0 : kUpdate) | \
               (std::is_same_v<decltype(&T::LateUpdate), Step_> ? 0 : kLateUpdate) | \
               (std::is_same_v<decltype(&T::OnCollisionEnter), Contact_> ? 0 : kCollisionEnter) | \
               (std::is_same_v<decltype(&T::OnCollisionStay), Contact_> ? 0 : kCollisionStay) | \
               (std::is_same_v<decltype(&T::OnCollisionExit), Contact_> ? 0 : kCollisionExit) | \
               (std::is_same_v<decltype(&T::OnTriggerEnter), Trigger_> ? 0 : kTriggerEnter) | \
               (std::is_same_v<decltype(&T::OnTriggerStay), Trigger_> ? 0 : kTriggerStay) | \
               (std::is_same_v<decltype(&T::OnTriggerExit), Trigger_> ? 0 : kTriggerExit); \
    }
