// A node of the scene tree: name, tag, layer, active flag, transform, children
// and components. Created and destroyed only through its Scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace lb {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    /// This object and everything below it on one layer (a stickman and its parts).
    void SetLayerInTree(int layer) {
        layer_ = layer;
        for (GameObject* c : children_) c->SetLayerInTree(layer);
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// Child by path relative to this object ("Hip/Chest/Head"); null when absent.
    GameObject* Find(std::string_view path) const;
    /// Path from the given ancestor (or the root) down to this object.
    std::string PathFrom(const GameObject* ancestor = nullptr) const;
    GameObject* Root();
    bool IsDescendantOf(const GameObject* other) const;

    bool CompareTag(std::string_view t) const { return tag == t; }

    /// Marks the object (it must be a root) to survive scene loads.
    void DontDestroyOnLoad() { keepOnLoad_ = true; }
    bool KeptOnLoad() const { return keepOnLoad_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentByName(std::string_view typeName);
    /// Takes a component made elsewhere (a registry maker, say); null is ignored.
    Component* AddMadeComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = c->template As<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && !c->destroying_) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && !c->destroying_) out.push_back(t);
        for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);

    Scene* scene_;
    Transform transform_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepOnLoad_ = false;
    bool claimed_ = false;  ///< a destruction under way has it and will free it
    size_t sceneSlot_ = 0;  ///< its place in the scene's list of objects
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lb
