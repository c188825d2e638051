// What the content readers and template instantiation share inside the core library.
#pragma once

#include <cstdint>

namespace lb {

class GameObject;
class Scene;

/// The template root an object path in a template is relative to.
struct InstantiateContext {
    Scene* scene = nullptr;
    GameObject* root = nullptr;
};

/// Counts the content library's clears: anything worked out from its files is stale once it moves.
uint64_t ContentGeneration();

}  // namespace lb
