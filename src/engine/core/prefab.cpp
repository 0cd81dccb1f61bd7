/*
 * Turns JSON into object trees, and copies such trees into new ones. Building reads fields as it
 * goes and leaves references to be resolved when all objects exist; cloning makes the whole shape
 * first, then fills the fields. Trees stay detached until AdoptIntoScene, so a LoadError on the
 * way leaves the scene as it was. An entry that names a template loads it through AssetDatabase,
 * whose Prefab loader comes back to BuildObjectTree.
 */
#include "engine/core/prefab.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Walks up the parents and puts each name in front, so Gun under Body under Shooter gives
// "Shooter/Body/Gun" for the error texts.
std::string PathOf(const GameObject& go) {
  std::string p = go.Name();
  for (GameObject* a = go.Parent(); a; a = a->Parent()) p = a->Name() + "/" + p;
  return p;
}

// Nesting depth of template instances being built; a template that contains itself
// would otherwise recurse until the stack runs out.
struct PrefabNesting {
  int depth = 0;
};
constexpr int kMaxPrefabNesting = 16;

// The object an entry describes: a copy of the template it names with "prefab", else a
// fresh empty object.
std::unique_ptr<GameObject> MakeObject(const Json& j, const std::string& file) {
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
  if (!j.contains("prefab")) return GameObject::CreateDetached(name);
  if (!j["prefab"].is_string())
    throw LoadError(file + ": object '" + name + "', field 'prefab': expected an asset path");
  std::string path = j["prefab"].get<std::string>();
  // The count lives in the runtime because nested loads come back here through the asset loader,
  // not through a direct call that could pass it along. With 16 loads in progress a 17th is
  // refused.
  auto& nesting = Runtime::Current().Module<PrefabNesting>();
  if (nesting.depth >= kMaxPrefabNesting)
    throw LoadError(file + ": object '" + name + "', field 'prefab': templates nested too deeply at '" + path + "'");
  ++nesting.depth;
  std::shared_ptr<Prefab> prefab;
  try {
    prefab = AssetDatabase::Load<Prefab>(path);
  } catch (...) {
    // The counter outlives this call, so a failed load must give its level back; otherwise
    // repeated failures would use up the limit for good.
    --nesting.depth;
    throw;
  }
  --nesting.depth;
  if (!prefab || !prefab->Root())
    throw LoadError(file + ": object '" + name + "', field 'prefab': no template at '" + path + "'");
  // A clone, because ReadObject writes the entry's overrides into the result and they must not
  // reach the shared template.
  auto copy = CloneDetached(*prefab->Root());
  // Only a name given in the entry replaces the template's; the "GameObject" default does not.
  if (j.contains("name")) copy->SetName(name);
  return copy;
}

// Applies an entry to an object that MakeObject has already made: tag, layer, active and placement
// first, then components, then children by recursion. The caller resolves the references gathered
// in ctx once everything is built.
void ReadObject(const Json& j, GameObject& go, const std::string& file, RefContext& ctx) {
  std::string where = file + ": object '" + PathOf(go) + "'";
  // A missing key gives the default, while a key of the wrong type is an error, so a mistake in a
  // file does not pass as an omission.
  auto text = [&](const char* key, const std::string& def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_string()) throw LoadError(where + ", field '" + key + "': expected a text");
    return j[key].get<std::string>();
  };
  // A template copy keeps what the entry does not override.
  go.SetTag(text("tag", j.contains("prefab") ? go.Tag() : std::string("Untagged")));
  if (j.contains("layer")) {
    if (!j["layer"].is_number_integer()) throw LoadError(where + ", field 'layer': expected an integer");
    go.SetLayer(j["layer"].get<int>());
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) throw LoadError(where + ", field 'active': expected true or false");
    go.SetActive(j["active"].get<bool>());
  }
  // Only the placement keys the entry really has are passed on, so the Transform's visitor is not
  // shown the rest of the entry.
  Json t = Json::object();
  for (const char* k : {"position", "rotation", "scale"})
    if (j.contains(k)) t[k] = j[k];
  FieldVisitor tv(FieldVisitor::Mode::Read, t, &ctx, where + ", Transform");
  go.GetTransform()->Fields(tv);

  if (j.contains("components")) {
    if (!j["components"].is_array()) throw LoadError(where + ", field 'components': expected a list");
    for (const auto& cj : j["components"]) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        throw LoadError(where + ": every component needs a \"type\" text");
      std::string type = cj["type"].get<std::string>();
      auto c = ComponentRegistry::Create(type);
      if (!c) throw LoadError(where + ": unknown component type '" + type + "'");
      Component* raw = go.AttachComponent(std::move(c));  // detached: no lifecycle runs
      Json fields = cj;
      if (fields.contains("enabled")) {
        // The value is checked on every component type but applied only to a Behaviour; on other
        // components a valid "enabled" has no effect.
        auto* b = dynamic_cast<Behaviour*>(raw);
        if (!fields["enabled"].is_boolean()) throw LoadError(where + ", " + type + ", field 'enabled': expected true or false");
        if (b) b->SetEnabled(fields["enabled"].get<bool>());
      }
      FieldVisitor v(FieldVisitor::Mode::Read, fields, &ctx, where + ", " + type);
      raw->Fields(v);
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) throw LoadError(where + ", field 'children': expected a list");
    for (const auto& chj : j["children"]) {
      if (!chj.is_object()) throw LoadError(where + ": every child must be an object");
      // The child joins its parent before it is read, so that PathOf gives its full path in error
      // messages.
      GameObject* raw = go.AddChild(MakeObject(chj, file));
      ReadObject(chj, *raw, file, ctx);
    }
  }
}

// Builds one root and leaves its references pending. Callers share ctx between roots and resolve
// afterwards, since in a scene a reference may name a root that comes later in the list.
std::unique_ptr<GameObject> BuildOne(const Json& j, const std::string& file, RefContext& ctx) {
  if (!j.is_object()) throw LoadError(file + ": an object must be a JSON object");
  if (j.contains("name") && !j["name"].is_string()) throw LoadError(file + ": field 'name': expected a text");
  auto root = MakeObject(j, file);
  ReadObject(j, *root, file, ctx);
  return root;
}

// Copies the tree shape and makes an empty component of each type; fields come after.
std::unique_ptr<GameObject> CopyShape(const GameObject& src, RefContext& ctx,
                                      std::vector<std::pair<Component*, Component*>>& pairs) {
  auto copy = GameObject::CreateDetached(src.Name());
  copy->SetTag(src.Tag());
  copy->SetLayer(src.Layer());
  copy->SetActive(src.ActiveSelf());
  // Maps each original to its copy, so references into the tree can be turned to the new one. The
  // map has to cover the whole tree before fields are copied, as a field may point at an object
  // further on.
  ctx.remap[&src] = copy.get();
  ctx.remap[src.GetTransform()] = copy->GetTransform();
  pairs.emplace_back(src.GetTransform(), copy->GetTransform());
  for (auto& c : src.Components()) {
    // The new object already has its Transform, paired above, so making another from the registry
    // would give it two.
    if (c.get() == src.GetTransform() || !c->IsAlive()) continue;
    auto made = ComponentRegistry::Create(c->TypeName());
    if (!made) {
      Log::Error("Instantiate: component type '" + std::string(c->TypeName()) + "' is not registered; it is left out");
      // A component left out here enters neither the map nor the pairs, so its fields are not
      // visited later.
      continue;
    }
    if (const Behaviour* b = c->AsBehaviour())
      if (Behaviour* mb = made->AsBehaviour()) mb->SetEnabled(b->Enabled());
    Component* raw = copy->AttachComponent(std::move(made));
    ctx.remap[c.get()] = raw;
    pairs.emplace_back(c.get(), raw);
  }
  for (auto& ch : src.Children())
    if (ch->IsAlive()) copy->AddChild(CopyShape(*ch, ctx, pairs));
  return copy;
}

}  // namespace

// The root is set in the context before resolving because paths in a template start from it. If
// resolving throws, the unique_ptr destroys the whole tree.
std::unique_ptr<GameObject> BuildObjectTree(const Json& objectJson, const std::string& file) {
  RefContext ctx;
  auto root = BuildOne(objectJson, file, ctx);
  ctx.root = root.get();
  ctx.ResolvePending();
  return root;
}

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
  RefContext ctx;
  std::vector<std::pair<Component*, Component*>> pairs;
  auto copy = CopyShape(original, ctx, pairs);
  FieldTape tape;  // one for all the components: its buffers are reused
  for (auto& [from, to] : pairs) {
    // Values copied straight across where a trip through JSON gives them back unchanged;
    // a class whose copy visits other fields than its original goes through JSON whole.
    tape.Restart();
    // The original's fields are recorded on the tape and replayed into the copy in visiting order,
    // which works only if both visit the same fields.
    FieldVisitor record(FieldVisitor::Mode::Write, tape, 0, &ctx, "Instantiate");
    from->Fields(record);
    FieldVisitor replay(FieldVisitor::Mode::Read, tape, 0, &ctx, "Instantiate");
    to->Fields(replay);
    if (tape.Matched()) continue;
    // Without a match, all fields of this component are written to JSON and read back into the
    // same copy, going over what the replay may have set.
    Json j = Json::object();
    FieldVisitor w(FieldVisitor::Mode::Write, j, &ctx, "Instantiate");
    from->Fields(w);
    FieldVisitor r(FieldVisitor::Mode::Read, j, &ctx, "Instantiate " + std::string(from->TypeName()));
    to->Fields(r);
  }
  // Runs after the last pair, when every copy has been made and visited.
  ctx.ResolvePending();
  return copy;
}

// The copy is renamed while still detached, so its lifecycle methods already see the new name:
// "Coin" becomes "Coin(Clone)".
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  auto copy = CloneDetached(original);
  copy->SetName(original.Name() + "(Clone)");
  return GameObject::AdoptIntoScene(std::move(copy), Runtime::Current().GetScene(), parent);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Vector3 eulerAngles, Transform* parent) {
  auto copy = CloneDetached(original);
  copy->SetName(original.Name() + "(Clone)");
  // Place before adopting, so Awake and OnEnable see the final world placement.
  Transform* t = copy->GetTransform();
  if (parent) {
    // Position and angles are given in world space and turned into the parent's local space. Under
    // an unturned, unscaled parent at (10, 0), world (12, 3) becomes local (2, 3). Only the z
    // angle is made relative: 90 under a parent at 30 becomes 60, while x and y pass through
    // unchanged.
    Affine2D inv = parent->WorldMatrix().Inverse();
    Vector2 l = inv.Apply({position.x, position.y});
    t->SetLocalPosition({l.x, l.y, position.z + inv.z});
    t->SetLocalEulerAngles({eulerAngles.x, eulerAngles.y, eulerAngles.z - parent->EulerAngles().z});
  } else {
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(eulerAngles);
  }
  return GameObject::AdoptIntoScene(std::move(copy), Runtime::Current().GetScene(), parent);
}

// Builds and resolves every object before touching the current scene, so a bad file throws while
// the old scene is still whole.
void LoadSceneJson(const Json& sceneJson, const std::string& name) {
  if (!sceneJson.is_object() || !sceneJson.contains("objects") || !sceneJson["objects"].is_array())
    throw LoadError(name + ": a scene needs an \"objects\" list");
  RefContext ctx;
  std::vector<std::unique_ptr<GameObject>> built;
  for (const auto& oj : sceneJson["objects"]) built.push_back(BuildOne(oj, name, ctx));
  // Filled only when all roots exist, so references can name any of them whatever their order in
  // the file.
  for (auto& b : built) ctx.roots.push_back(b.get());
  ctx.ResolvePending();  // throws before anything joins the scene
  Scene& scene = Runtime::Current().GetScene();
  // Must come before the adoption below, or the new objects would be unloaded along with the old
  // ones.
  scene.UnloadNonPersistent();
  for (auto& b : built) GameObject::AdoptIntoScene(std::move(b), scene, nullptr);
}

// The path is relative to the assets directory and also serves as the file name in error messages.
void LoadScene(const std::string& assetPath) {
  Json j = ReadJsonFile(Runtime::Current().AssetsDir() / assetPath);
  LoadSceneJson(j, assetPath);
}

// Covers this object alone, without its children. The context is there for the visitor; nothing is
// read back, so no references are resolved.
Json DescribeObject(const GameObject& go) {
  Json out = Json::object();
  out["name"] = go.Name();
  out["active"] = go.ActiveSelf();
  Json comps = Json::array();
  RefContext ctx;
  for (auto& c : go.Components()) {
    Json j = Json::object();
    j["type"] = std::string(c->TypeName());
    FieldVisitor w(FieldVisitor::Mode::Inspect, j, &ctx, "inspect");
    c->Fields(w);
    comps.push_back(std::move(j));
  }
  out["components"] = std::move(comps);
  return out;
}

}  // namespace engine
