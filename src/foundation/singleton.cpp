/*
 * Looks the shared root up by name on each call, and creates a persistent one only when none is
 * found.
 */
#include "foundation/singleton.h"

namespace foundation {

engine::Transform* FindOrCreateAutoSingletonRoot() {
  engine::GameObject* root = engine::FindObjectByName(kAutoSingletonRootName);
  if (!root) {
    root = engine::GameObject::Create(std::string(kAutoSingletonRootName));
    root->MarkDontDestroyOnLoad();
  }
  return root->GetTransform();
}

}  // namespace foundation
