// Templates and scenes from JSON, and Instantiate.
//   GameObject* coin = Instantiate(*coinPrefab->Root(), position, {}, parent);
//   LoadScene("scenes/game.json");
// Object JSON: {"name", "tag", "layer", "active", "position", "rotation", "scale",
//               "components": [{"type": "Weapon", ...fields}], "children": [...]}.
// An object may be a copy of another template: {"prefab": "prefabs/shooter/shooter.json",
// "name": ..., "position": ...}; what the entry gives beside "prefab" overrides the copy
// (name, tag, layer, active, placement) or is added to it (components, children).
// References in files: {"path": "Body/Gun", "component": "Weapon"}, relative to the
// template root (in a scene: the first segment names a root object); "index": 1 picks the
// second component of that type on the object.
// Instantiate copies the whole tree; references into the copied tree point at the copies,
// references outside it stay as they were.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine {

// Builds a detached tree from object JSON; throws LoadError (nothing half-built escapes).
std::unique_ptr<GameObject> BuildObjectTree(const Json& objectJson, const std::string& file);

// Copies `original` into the scene under `parent` (a root when null). The copy keeps the
// original's local placement; its lifecycle runs if it is active.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Vector3 eulerAngles,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(*component.GetGameObject(), parent);
  return copy->template GetComponent<T>();
}
// Copies a detached tree into another detached tree (templates made from templates).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

// Replaces the scene's non-persistent objects with those of a scene file.
void LoadScene(const std::string& assetPath);
// The same from JSON already in memory (tests).
void LoadSceneJson(const Json& sceneJson, const std::string& nameForErrors);

// Writes an object's fields (and its components') as JSON: the debug inspector's view.
Json DescribeObject(const GameObject& go);

}  // namespace engine
