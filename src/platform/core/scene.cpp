#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_set>

namespace lb {

Scene::Scene(uint32_t seed) : random(seed), scheduler_(this) {}

Scene::~Scene() {
    tearingDown_ = true;
    scheduler_.StopAll();
    // Objects go before the systems: their components detach from physics, audio and input.
    // One pass over everything, so teardown callbacks never meet a freed object.
    std::vector<GameObject*> all(roots_.rbegin(), roots_.rend());
    DestroyTrees(all);
    while (!roots_.empty()) DestroyNow(roots_.back());  // anything created during teardown
    objects_.clear();
    systemLookups_.clear();
    systems_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = obj.get();
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(obj));
    roots_.push_back(raw);
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void Scene::OnParentChanged(GameObject* obj, GameObject* oldParent) {
    if (!oldParent && obj->Parent()) std::erase(roots_, obj);
    else if (oldParent && !obj->Parent()) roots_.push_back(obj);
}

void Scene::OnComponentAdded(Component* c) {
    c->sceneSlot_ = components_.size();
    auto& kind = kinds_[&typeid(*c)];
    if (!kind) kind = std::make_unique<ComponentKind>();
    c->kind_ = kind.get();
    components_.push_back(c);
    c->phases_ = c->FramePhases(typeid(*c));
    if (c->phases_ & Component::kFixedUpdate) fixedUpdaters_.push_back(c);
    if (c->phases_ & Component::kUpdate) updaters_.push_back(c);
    if (c->phases_ & Component::kLateUpdate) lateUpdaters_.push_back(c);
    if (!c->gameObject()->activeInHierarchy()) return;  // wakes on first activation
    if (batch_ > 0) batchWake_.push_back(c);
    else Wake(c);
}

void Scene::EndBatch() {
    if (--batch_ > 0) return;
    auto list = std::move(batchWake_);
    batchWake_.clear();
    for (Component* c : list)
        if (c->gameObject()->activeInHierarchy() && !c->awake_) Wake(c);
}

void Scene::Wake(Component* c) {
    if (c->awake_ || c->destroying_) return;
    c->awake_ = true;
    c->Awake();
    if (c->destroying_ || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled_) {
        c->OnEnable();
        QueueStart(c);
    }
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(Ref<Component>(c));
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : list) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

namespace {
template <class Fn>
void VisitTree(GameObject* g, Fn&& fn) {
    fn(g);
    auto children = g->Children();  // callbacks may re-parent
    for (auto* ch : children) VisitTree(ch, fn);
}
}  // namespace

void Scene::OnActivated(GameObject* obj) {
    std::vector<Component*> list;
    VisitTree(obj, [&](GameObject* g) {
        if (!g->activeInHierarchy()) return;
        for (auto& c : g->components_) list.push_back(c.get());
    });
    for (Component* c : list)
        if (c->parked_) Unpark(c);
    for (Component* c : list) {
        if (c->destroying_ || !c->gameObject()->activeInHierarchy()) continue;
        if (batch_ > 0 && !c->awake_) {
            batchWake_.push_back(c);
            continue;
        }
        if (!c->awake_) {
            Wake(c);
        } else if (c->enabled_) {
            c->OnEnable();
            QueueStart(c);
        }
    }
}

void Scene::OnDeactivated(GameObject* obj) {
    std::vector<Component*> list;
    VisitTree(obj, [&](GameObject* g) {
        for (auto& c : g->components_) list.push_back(c.get());
    });
    for (Component* c : list) {
        scheduler_.StopOwner(c);
        if (c->awake_ && c->enabled_ && !c->destroying_) c->OnDisable();
    }
}

void Scene::OnComponentEnabledChanged(Component* c, bool enabled) {
    if (!c->awake_ || !c->gameObject()->activeInHierarchy() || c->destroying_) return;
    if (enabled) {
        c->OnEnable();
        QueueStart(c);
    } else {
        c->OnDisable();
    }
}

void Scene::MarkDestroying(GameObject* obj) {
    VisitTree(obj, [](GameObject* g) { g->destroying_ = true; });
}

void Scene::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroying_) return;
    if (delay <= 0) MarkDestroying(obj);
    destroyQueue_.push_back({Ref<GameObject>(obj), {}, time.time + std::max(0.0f, delay)});
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    destroyQueue_.push_back({{}, Ref<Component>(c), time.time});
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (obj) DestroyNow(obj);
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->awake_ && c->enabled_ && c->gameObject()->activeInHierarchy() && !c->destroying_) c->OnDisable();
    c->destroying_ = true;
    if (c->awake_) c->OnDestroy();
    scheduler_.StopOwner(c);
    Unlist(c);
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
    holes_ = true;
    std::replace(batchWake_.begin(), batchWake_.end(), c, static_cast<Component*>(nullptr));
    std::erase(batchWake_, nullptr);
}

void Scene::DestroyNow(GameObject* obj) { DestroyTrees({obj}); }

void Scene::DestroyTrees(const std::vector<GameObject*>& tops) {
    // Children before parents, like a stack unwinding: a part never outlives its parent.
    // An object another destruction under way has claimed (a callback of it destroying one of
    // its own objects at once) is left to that one, which frees it.
    std::vector<GameObject*> order;
    auto collect = [&](auto&& self, GameObject* g) -> void {
        if (g->claimed_) return;
        g->claimed_ = true;
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) self(self, *it);
        order.push_back(g);
    };
    for (GameObject* t : tops) collect(collect, t);

    // Every callback runs before anything is freed, so a component may still reach
    // the other objects of the doomed trees from OnDisable or OnDestroy.
    for (GameObject* g : order) {
        bool wasActive = g->activeInHierarchy_;
        for (auto& c : g->components_) {
            if (c->awake_ && c->enabled_ && wasActive && !c->destroying_) c->OnDisable();
            c->destroying_ = true;
        }
    }
    for (GameObject* g : order) {
        for (auto& c : g->components_) {
            if (c->awake_) c->OnDestroy();
            scheduler_.StopOwner(c.get());
        }
        g->destroying_ = true;
        if (!batchWake_.empty()) {
            std::erase_if(batchWake_, [g](Component* c) { return c->gameObject() == g; });
        }
    }
    // One pass over the frame-step lists for the lot (their components are read every
    // frame anyway): nothing looks at a destroying component, so it does not matter that
    // they all leave together. A destroying component still listed is one of these (a
    // lone one unlists itself at once).
    for (GameObject* g : order)
        for (auto& c : g->components_) Unlist(c.get());
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
        for (Component*& c : *list)
            if (c && c->destroying_) c = nullptr;
    holes_ = true;
    for (GameObject* g : order) {
        if (g->parent_) std::erase(g->parent_->children_, g);
        else std::erase(roots_, g);
        g->parent_ = nullptr;
    }
    // Out of the scene's list, each from its own place; moved out first, since the
    // destructor of a component may look the scene up again.
    std::vector<std::unique_ptr<GameObject>> held(order.size());
    for (size_t i = 0; i < order.size(); ++i) held[i] = TakeObject(order[i]);
    for (auto& h : held) h.reset();  // children before parents
}

void Scene::ProcessDestroyQueue() {
    // Effects wait out their delays here for many frames: nothing to do until one is due.
    const double now = time.time + 1e-9;
    if (std::any_of(destroyQueue_.begin(), destroyQueue_.end(), [now](const PendingDestroy& d) { return d.at <= now; }))
        DestroyDue(now);
    if (holes_) CompactComponents();
}

/// Destroys what in the queue is due by `now`; the rest waits.
void Scene::DestroyDue(double now) {
    std::vector<PendingDestroy> later;
    auto list = std::move(destroyQueue_);
    destroyQueue_.clear();
    // The objects due go together: one pass over the scene's component lists for the lot
    // rather than one per object (shots and effects end by the dozen).
    std::vector<GameObject*> tops;
    std::vector<Ref<Component>> comps;
    for (auto& d : list) {
        if (d.at > now) {
            later.push_back(std::move(d));
            continue;
        }
        if (auto* g = d.obj.Get()) tops.push_back(g);
        if (d.comp) comps.push_back(std::move(d.comp));
    }
    // In queue order; a tree queued twice, or inside another doomed tree, goes once, with it.
    std::vector<GameObject*> once;
    for (GameObject* g : tops)
        if (std::none_of(tops.begin(), tops.end(), [g](GameObject* t) { return t != g && g->IsDescendantOf(t); }) &&
            std::find(once.begin(), once.end(), g) == once.end())
            once.push_back(g);
    if (!once.empty()) DestroyTrees(once);
    for (auto& r : comps)
        if (auto* c = r.Get()) {
            GameObject* owner = c->gameObject();
            DestroyComponentNow(c);
            std::erase_if(owner->components_, [c](auto& p) { return p.get() == c; });
        }
    for (auto& d : destroyQueue_) later.push_back(std::move(d));
    destroyQueue_ = std::move(later);
}

GameObject* Scene::LoadScene(const Template* sceneTemplate) {
    auto roots = roots_;
    for (auto* r : roots)
        if (!r->KeptOnLoad()) DestroyNow(r);
    CompactComponents(true);
    return sceneTemplate ? Instantiate(*sceneTemplate) : nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        size_t slash = nameOrPath.find('/');
        std::string_view first = nameOrPath.substr(0, slash);
        for (auto* r : roots_)
            if (r->name == first && r->activeInHierarchy())
                if (auto* g = r->Find(nameOrPath.substr(slash + 1)); g && g->activeInHierarchy()) return g;
        return nullptr;
    }
    for (auto& o : objects_)
        if (o && o->name == nameOrPath && o->activeInHierarchy() && !o->destroying_) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy() && !o->destroying_) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy() && !o->destroying_) out.push_back(o.get());
    return out;
}

namespace {
/// Where `item` is in `list`: at `slot`, its recorded place, or else wherever it is found;
/// the list's size when it is not there.
template <class List, class T>
size_t PlaceOf(const List& list, size_t slot, const T* item) {
    auto is = [item](const auto& e) { return &*e == item; };
    if (slot < list.size() && list[slot] && is(list[slot])) return slot;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e && is(e); });
    return static_cast<size_t>(it - list.begin());
}
}  // namespace

std::unique_ptr<GameObject> Scene::TakeObject(GameObject* g) {
    const size_t slot = PlaceOf(objects_, g->sceneSlot_, g);
    if (slot == objects_.size()) return nullptr;
    ++objectHoles_;
    return std::move(objects_[slot]);
}

void Scene::Unlist(Component* c) {
    const size_t slot = PlaceOf(components_, c->sceneSlot_, c);
    if (slot == components_.size()) return;
    components_[slot] = nullptr;
    ++componentHoles_;
}

void Scene::CompactComponents(bool everything) {
    if (pass_.list) {  // a scene loaded from inside a frame step: the pass keeps its place
        const auto& l = *pass_.list;
        auto before = [&l](size_t i) { return std::count(l.begin(), l.begin() + std::min(i, l.size()), nullptr); };
        const auto holesBeforeEnd = before(pass_.end);
        pass_.at -= before(pass_.at + 1);  // the loop steps on from here
        pass_.end -= holesBeforeEnd;
    }
    for (auto* list : stepLists_) std::erase(*list, nullptr);
    holes_ = false;
    // Closing up the full lists renumbers everything in them, so it waits for many holes.
    auto due = [everything](size_t holes, size_t size) { return holes > 0 && (everything || holes * 4 > size); };
    if (due(componentHoles_, components_.size())) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneSlot_ = i;
        componentHoles_ = 0;
    }
    if (due(objectHoles_, objects_.size())) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
        objectHoles_ = 0;
    }
}

template <class Fn>
void Scene::ForEachLive(int step, Fn fn) {
    std::vector<Component*>& list = *stepLists_[step];
    // What joins during the pass waits for the next; Unpark moves `at` and `end` as it inserts.
    pass_ = {&list, 0, list.size()};
    for (; pass_.at < pass_.end && pass_.at < list.size(); ++pass_.at) {
        Component* c = list[pass_.at];
        if (!c || c->destroying_) continue;
        if (!c->gameObject()->activeInHierarchy()) {
            Park(c, step, pass_.at);
            continue;
        }
        if (!c->started_ || !c->enabled_) continue;
        fn(c);
    }
    pass_ = {};
}

void Scene::PauseUpdates(Component* c, Component::FramePhase pass) {
    const int step = pass == Component::kFixedUpdate ? 0 : pass == Component::kUpdate ? 1 : 2;
    if (c->parked_ & (1 << step) || !(c->phases_ & pass) || c->destroying_) return;
    std::vector<Component*>& list = *stepLists_[step];
    // Mostly asked by the component whose turn it is.
    const size_t at = PlaceOf(list, pass_.list == &list ? pass_.at : list.size(), c);
    if (at < list.size()) Park(c, step, at);
}

void Scene::Park(Component* c, int step, size_t at) {
    (*stepLists_[step])[at] = nullptr;
    c->parked_ |= static_cast<uint8_t>(1 << step);
    holes_ = true;
}

void Scene::ResumeUpdates(Component* c) {
    if (c->parked_) Unpark(c);
}

void Scene::Unpark(Component* c) {
    if (c->destroying_) return;  // its teardown has begun: it must not be listed again
    for (int step = 0; step < 3; ++step) {
        if (!(c->parked_ & (1 << step))) continue;
        std::vector<Component*>& list = *stepLists_[step];
        // Before the first component made after it: the lists are in the order made.
        size_t pos = list.size();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->sceneSlot_ > c->sceneSlot_) {
                pos = i;
                break;
            }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), c);
        if (pass_.list == &list) {
            if (pos <= pass_.at) ++pass_.at;  // behind the pass: its turn this frame is gone
            if (pos <= pass_.end) ++pass_.end;  // ahead: it was in the list the pass set out with
        }
    }
    c->parked_ = 0;
}

void Scene::Frame(float realDeltaTime, const std::function<void()>& draw) {
    time.unscaledDeltaTime = realDeltaTime;
    float scaled = std::min(realDeltaTime, time.maximumDeltaTime) * std::max(0.0f, time.timeScale);
    time.frameDeltaTime = scaled;
    time.time += scaled;
    time.unscaledTime += realDeltaTime;

    RunPendingStarts();

    accumulator_ += scaled;
    constexpr int kMaxStepsPerFrame = 8;
    int steps = 0;
    while (time.fixedDeltaTime > 0 && accumulator_ + 1e-7 >= time.fixedDeltaTime) {
        if (steps++ == kMaxStepsPerFrame) {
            accumulator_ = 0;  // too far behind: drop the debt rather than spiral
            break;
        }
        const float step = time.fixedDeltaTime;
        time.inFixedStep = true;
        time.fixedTime += step;
        ForEachLive(0, [](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(*this, step);
        ++physicsSteps_;
        scheduler_.ResumePhysicsStep(physicsSteps_);
        time.inFixedStep = false;
        accumulator_ -= step;
        RunPendingStarts();
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);
    ForEachLive(1, [](Component* c) { c->Update(); });
    scheduler_.ResumeFrame(time.frameCount, time.time, time.unscaledTime);
    ForEachLive(2, [](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(*this);
    if (draw) draw();
    scheduler_.ResumeEndOfFrame(time.frameCount);
    ProcessDestroyQueue();
    ++time.frameCount;
}

void Scene::RunFrames(int count) {
    float dt = 1.0f / static_cast<float>(std::max(1, time.targetFrameRate));
    for (int i = 0; i < count; ++i) Frame(dt);
}

void Scene::RunSeconds(float realSeconds) {
    int frames = static_cast<int>(std::lround(realSeconds * std::max(1, time.targetFrameRate)));
    RunFrames(frames);
}

void Scene::SetApplicationPaused(bool paused) {
    std::vector<Ref<Component>> list;
    for (Component* c : components_)
        if (c && c->awake_ && !c->destroying_) list.emplace_back(c);
    for (auto& r : list)
        if (auto* c = r.Get()) c->OnApplicationPause(paused);
}

}  // namespace lb
