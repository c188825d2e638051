// The running world: object tree, components, systems, clocks, random source
// and routines. Each test builds its own Scene; nothing here is global.
//
// Order of one frame (Frame()):
//   1. clocks advance (game time = real time x timeScale, capped)
//   2. pending Start() calls
//   3. while a whole physics step of game time is owed: FixedUpdate of every
//      component, systems' PhysicsStep (the physics layer steps, writes poses
//      back and delivers contacts), routines waiting a physics step, Start()s
//   4. systems' BeginFrame (input), then Update of every component
//   5. routines waiting a frame or game/real seconds
//   6. LateUpdate of every component, systems' LateFrame
//   7. drawing (the caller's draw callback; none headless)
//   8. routines waiting the end of the frame
//   9. destruction of everything destroyed during the frame (or whose delay ran out)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/scene_system.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"

namespace lb {

class Template;

class Scene {
public:
    explicit Scene(uint32_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time time;
    Random random;

    // Objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// Builds a fresh object tree from a template; components wake once the whole tree is loaded.
    GameObject* Instantiate(const Template& tmpl, const Vec3& position = {}, const Quat& rotation = {},
                            GameObject* parent = nullptr);
    /// Destroys at the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(Component* c);
    /// Destroys at once; not for use from inside callbacks of the destroyed objects.
    void DestroyImmediate(GameObject* obj);
    /// Destroys every root object not marked to survive scene loads, then builds the template.
    GameObject* LoadScene(const Template* sceneTemplate);

    const std::vector<GameObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size() - objectHoles_; }
    /// An active object with that name; a path with '/' is searched from the roots.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (!c || c->destroying_) continue;
            if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = c->template As<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || c->destroying_) continue;
            if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = c->template As<T>()) out.push_back(t);
        }
        return out;
    }

    // Systems
    /// The first system that is a T. Looked up every frame by many components, so the
    /// answer, none included (a headless game has no input), is remembered until the
    /// systems change.
    template <class T>
    T* GetSystem() const {
        for (const auto& [type, found] : systemLookups_)
            if (type == &typeid(T)) return static_cast<T*>(found);
        T* t = nullptr;
        for (auto& s : systems_)
            if ((t = dynamic_cast<T*>(s.get()))) break;
        systemLookups_.emplace_back(&typeid(T), t);
        return t;
    }
    template <class T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        systemLookups_.clear();
        return raw;
    }

    // Frame loop
    void Frame(float realDeltaTime, const std::function<void()>& draw = {});
    /// Runs frames of exactly 1/targetFrameRate real seconds (the headless clock).
    void RunFrames(int count);
    void RunSeconds(float realSeconds);
    long PhysicsStepCount() const { return physicsSteps_; }
    /// The application went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);

    /// Takes c out of one per-frame pass (kFixedUpdate, kUpdate or kLateUpdate) until
    /// ResumeUpdates(c), when it comes back in its place in every pass it left: for a
    /// component with nothing to do for a while (an idle particle emitter, a body the solver
    /// keeps in the plane), which would otherwise be visited every frame for nothing.
    void PauseUpdates(Component* c, Component::FramePhase pass = Component::kUpdate);
    void ResumeUpdates(Component* c);

    /// The single-instance component of type T of this scene (Game, Storage, Singleton<T>):
    /// asked many times a frame, so kept by the type's slot rather than its name.
    template <class T>
    Component* SingleInstanceOf() const {
        const auto slot = static_cast<size_t>(ComponentTypeSlot<T>());
        return slot < singleSlots_.size() ? singleSlots_[slot].Get() : nullptr;
    }
    template <class T>
    void SetSingleInstanceOf(Component* c) {
        const auto slot = static_cast<size_t>(ComponentTypeSlot<T>());
        if (slot >= singleSlots_.size()) singleSlots_.resize(slot + 1);
        singleSlots_[slot] = Ref<Component>(c);
    }
    /// The single instance of type T as a T, unless it is being destroyed.
    template <class T>
    T* LiveSingleInstanceOf() const {
        Component* c = SingleInstanceOf<T>();
        return c && !c->IsDestroying() ? static_cast<T*>(c) : nullptr;
    }
    /// Forgets the single instance of type T if it is `c`: for its OnDestroy.
    template <class T>
    void ForgetSingleInstanceOf(const Component* c) {
        if (SingleInstanceOf<T>() == c) SetSingleInstanceOf<T>(nullptr);
    }

    /// A plain single instance owned by this scene (the store, the day, event hubs): made
    /// with T's default constructor on first use, destroyed after every object of the scene.
    template <class T>
    T& Owned() {
        for (auto& [key, value] : owned_)
            if (key == &OwnedKey<T>) return *static_cast<T*>(value.get());
        owned_.emplace_back(&OwnedKey<T>, std::make_shared<T>());
        return *static_cast<T*>(owned_.back().second.get());
    }

    // Routines not owned by a component.
    RoutineScheduler& Routines() { return scheduler_; }
    RoutineHandle StartRoutine(Routine r) { return scheduler_.Start(std::move(r), nullptr); }

    // Used by GameObject and Component.
    void OnComponentAdded(Component* c);
    void OnActivated(GameObject* obj);
    void OnDeactivated(GameObject* obj);
    void OnComponentEnabledChanged(Component* c, bool enabled);
    void OnParentChanged(GameObject* obj, GameObject* oldParent);
    /// While > 0 new components wait to wake until EndBatch.
    void BeginBatch() { ++batch_; }
    void EndBatch();

private:
    void Wake(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    void MarkDestroying(GameObject* obj);
    void DestroyNow(GameObject* obj);
    void DestroyTrees(const std::vector<GameObject*>& tops);
    void DestroyComponentNow(Component* c);
    /// Frees c's place in components_.
    void Unlist(Component* c);
    /// Moves g out of objects_, leaving its place empty.
    std::unique_ptr<GameObject> TakeObject(GameObject* g);
    void ProcessDestroyQueue();
    /// Runs fn on the live components of one frame-step list (`step`: 0 fixed, 1 update,
    /// 2 late). A component on an inactive object leaves the list there and then, and
    /// goes back, in its place, when the object is active again: hidden screens hold
    /// hundreds of such components, which would otherwise be read every frame.
    template <class Fn>
    void ForEachLive(int step, Fn fn);
    /// Takes c, at `at` in frame-step list `step`, out of it until Unpark.
    void Park(Component* c, int step, size_t at);
    /// Puts c back in the frame-step lists it left (inactive object, or paused).
    void Unpark(Component* c);
    /// Drops the holes destroyed components left in the frame-step lists, keeping the order;
    /// the full lists of objects and components only once holes are a quarter of them, or
    /// when `everything`.
    void CompactComponents(bool everything = false);
    void DestroyDue(double now);

    template <class T>
    static constexpr char OwnedKey = 0;  // its address tells the types apart

    // First, so that it outlives the objects whose teardown may still use it.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> owned_;
    std::unordered_map<const std::type_info*, std::unique_ptr<ComponentKind>> kinds_;  ///< per component class
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // The components whose class has a FixedUpdate, an Update or a LateUpdate, each
    // in the order of components_, with the same holes (null) until compacted.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Component*>* const stepLists_[3] = {&fixedUpdaters_, &updaters_, &lateUpdaters_};
    /// The frame step under way: its list, where it is and the end it set out for.
    struct StepPass {
        std::vector<Component*>* list = nullptr;
        size_t at = 0, end = 0;
    } pass_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Component*> batchWake_;
    struct PendingDestroy {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    mutable std::vector<std::pair<const std::type_info*, void*>> systemLookups_;  ///< GetSystem's answers
    std::vector<Ref<Component>> singleSlots_;  ///< single instances, by ComponentTypeSlot
    RoutineScheduler scheduler_;
    double accumulator_ = 0;
    long physicsSteps_ = 0;
    int batch_ = 0;
    bool holes_ = false;  ///< the frame-step lists hold nulls left by destroyed components
    // Nulls in objects_ and components_. Each object and component knows its place, so a
    // destruction frees its own places without reading the rest of the scene (most of it
    // cold: hidden screens), and the lists close up only now and then.
    size_t objectHoles_ = 0, componentHoles_ = 0;
    bool tearingDown_ = false;
};

}  // namespace lb
