/*
 * Keeps the object tree and its cached active flags in step, and tells the scene about added
 * components, new parents and activation changes. An object is effectively active when its own
 * flag and its parent's effective state are both true, so toggling or re-parenting pushes the
 * result down the subtree before activation is reported.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

// The owner is set before the scene is told, and the raw pointer is taken first because the move
// empties c.
void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->OnComponentAdded(raw);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    return AddMadeComponent(ComponentRegistry::Create(typeName));
}

Component* GameObject::AddMadeComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool was = activeInHierarchy_;
    RefreshActive(parentActive);
    // Under an inactive parent only the object's own flag changes, so the scene is not notified.
    if (was == activeInHierarchy_) return;
    if (activeInHierarchy_) scene_->OnActivated(this);
    else scene_->OnDeactivated(this);
}

void GameObject::RefreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto* ch : children_) ch->RefreshActive(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
    // The world pose is read while the old parent is still linked, then written back under the new
    // one.
    Vec3 wp = transform_.Position();
    Quat wr = transform_.Rotation();
    GameObject* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    transform_.ParentChanged();
    if (worldPositionStays) transform_.SetPositionAndRotation(wp, wr);
    // This runs before the active flags are refreshed, so the scene still sees the old effective
    // state here.
    scene_->OnParentChanged(this, old);
    bool was = activeInHierarchy_;
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
    if (was != activeInHierarchy_) {
        if (activeInHierarchy_) scene_->OnActivated(this);
        else scene_->OnDeactivated(this);
    }
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // "Hip/Chest" yields "Hip", then "Chest". Empty parts are skipped, so "Hip//Chest" finds
        // the same object, and ".." above a root ends in null.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const GameObject* next = nullptr;
        for (auto* ch : cur->children_) {
            if (ch->name == part && !ch->destroying_) {
                next = ch;
                break;
            }
        }
        // The first matching child wins, with no return to a later sibling of the same name if the
        // rest of the path fails.
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::PathFrom(const GameObject* ancestor) const {
    std::vector<const GameObject*> chain;
    // The ancestor's own name is left out; if it is not above this object, the path starts at the
    // root's name.
    for (const GameObject* g = this; g && g != ancestor; g = g->parent_) chain.push_back(g);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// The walk starts at the parent, so an object is not its own descendant; SetParent tests that case
// separately.
bool GameObject::IsDescendantOf(const GameObject* other) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == other) return true;
    return false;
}

}  // namespace lb
