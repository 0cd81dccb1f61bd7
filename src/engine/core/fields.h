// Designer fields, declared once per class and used to load templates, scenes and assets
// from JSON, to clone objects, and to show them in the debug inspector.
//   void Weapon::Fields(FieldVisitor& v) { v("rateOfFire", rateOfFire); v("shell", shell); }
// Reading checks types strictly: a field of the wrong JSON type is a LoadError naming the
// file, the object, the component and the field. Absent fields keep their C++ defaults.
// Supported: bool, integers, enums (as numbers, or names through EnumNames), float,
// double, string, Vector2/3, Color ("#rrggbb[aa]" or [r,g,b,a]), Rect, std::vector of
// these, nested structs with a Fields method, Ref<T> to scene objects and components, and
// std::shared_ptr<T> to assets (by path under assets/).
// Cloning (Instantiate) visits the original and then its copy: values whose trip through
// JSON gives them back unchanged are taken at the original's visit and moved across, the
// rest go through JSON; a class whose copy visits other fields than its original is copied
// through JSON whole.
// Does not do: maps, pointers that own.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <cstddef>
#include <functional>
#include <new>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// Bad content in an asset, template or scene file.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Asset;
template <class T>
std::shared_ptr<T> LoadAssetForField(const std::string& path);

// Resolves object references while a hierarchy is loaded or cloned.
struct RefContext {
  // Loading: paths are relative to `root`; with no root, the first segment names one of
  // `roots` (scene files).
  GameObject* root = nullptr;
  std::vector<GameObject*> roots;
  // Cloning: references written from the original, by index, and original -> copy.
  std::vector<std::pair<Object*, std::shared_ptr<ObjectLife>>> written;
  std::unordered_map<const Object*, Object*> remap;
  // What a reference to `orig` becomes in a clone: its counterpart inside the copy, else
  // `orig` while it lives, else nothing.
  [[nodiscard]] Object* Remapped(Object* orig, const std::shared_ptr<ObjectLife>& life) const {
    if (auto it = remap.find(orig); it != remap.end()) return it->second;
    return life && life->alive ? orig : nullptr;
  }
  // Run after the whole hierarchy exists.
  std::vector<std::function<void()>> pending;
  void ResolvePending() {
    for (auto& p : pending) p();
    pending.clear();
  }
  [[nodiscard]] GameObject* FindPath(std::string_view path) const;
};

// Names for an enum's values, for readable JSON: specialise with a static
// `std::vector<std::pair<T, const char*>> Get()`.
template <class T>
struct EnumNames;

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::Get())>> : std::true_type {};

template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<class FieldVisitor&>()))>>
    : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

namespace detail {
// Fields whose trip through JSON gives back the same value (and shared assets: a copy holds
// its original's, also one the cache let go, instead of loading it anew).
template <class T>
inline constexpr bool kCopiedField = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                                     std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                     std::is_same_v<T, Color> || std::is_same_v<T, Rect>;
template <class T>
struct CopiedList : std::false_type {};
template <class U, class A>
struct CopiedList<std::vector<U, A>> : std::bool_constant<kCopiedField<U>> {};
template <class T>
struct NestedList : std::false_type {};
template <class U, class A>
struct NestedList<std::vector<U, A>> : HasFields<U> {};
}  // namespace detail

// One object's fields as visited on an original, replayed onto its copy (cloning): values
// whose trip through JSON gives them back unchanged are copied directly, the rest go through
// JSON as in a load. A node per object or nested struct, in visiting order.
struct FieldTape {
  struct Entry {
    // The visit's name, compared by address: Fields pass literals, so the original's and the
    // copy's visits of a field pass the same one (a name made for the occasion never matches,
    // and that class goes through JSON).
    const char* name = nullptr;
    std::size_t length = 0;
    const std::type_info* kind = nullptr;  // the field's type; null: in the node's JSON
    std::size_t at = 0;                    // copied value: its slot; nested struct or list of them: its node
    alignas(8) unsigned char small[16] = {};  // a plain value of up to 16 bytes, kept here instead
  };
  template <class T>
  static constexpr bool kSmall = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(Entry::small) && alignof(T) <= 8;
  struct Node {
    Node() { entries.reserve(8); }
    Json object;  // fields that went through JSON, and what Fields wrote itself (null: none)
    std::vector<Entry> entries;
    std::size_t next = 0;  // replaying: the next entry
  };
  // A value taken when the original visited it (a Fields may visit a local it made), kept in
  // place until the copy takes it.
  struct Slot {
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() {
      if (destroy) destroy(bytes);
    }
    alignas(std::max_align_t) unsigned char bytes[32];
    void (*destroy)(void*) = nullptr;
  };
  template <class T>
  std::size_t Keep(const T& value) {
    static_assert(sizeof(T) <= sizeof(Slot::bytes) && alignof(T) <= alignof(std::max_align_t));
    Slot& slot = values.emplace_back();
    new (slot.bytes) T(value);
    if constexpr (!std::is_trivially_destructible_v<T>) slot.destroy = [](void* p) { static_cast<T*>(p)->~T(); };
    return values.size() - 1;
  }
  template <class T>
  T& Kept(std::size_t slot) {
    return *std::launder(reinterpret_cast<T*>(values[slot].bytes));
  }

  // A node for the next visit (one of an earlier record's, emptied, when there is one).
  std::size_t AddNode() {
    if (used == nodes.size()) {
      nodes.emplace_back();
    } else {
      Node& n = nodes[used];
      n.object = nullptr;
      n.entries.clear();
      n.next = 0;
    }
    return used++;
  }
  // Ready for the next object: its root is node 0.
  void Restart() {
    used = 0;
    values.clear();
    mismatch = false;
    AddNode();
  }
  // Replaying visited exactly what recording did.
  [[nodiscard]] bool Matched() const {
    if (mismatch) return false;
    for (std::size_t i = 0; i < used; ++i)
      if (nodes[i].next != nodes[i].entries.size()) return false;
    return true;
  }

  std::deque<Node> nodes;   // added while visitors hold earlier ones' JSON: addresses stay
  std::size_t used = 0;     // nodes of the current record
  std::deque<Slot> values;  // never moved once made
  bool mismatch = false;    // the copy visited other fields than the original
};

class FieldVisitor {
 public:
  enum class Mode { Read, Write, Inspect };

  FieldVisitor(Mode mode, Json& object, RefContext* refs, std::string where)
      : mode(mode), object(object), refs(refs), where(std::move(where)) {}
  virtual ~FieldVisitor() = default;

  [[nodiscard]] Mode GetMode() const { return mode; }
  [[nodiscard]] bool Reading() const { return mode == Mode::Read; }
  [[nodiscard]] Json& Object() { return object; }
  [[nodiscard]] RefContext* Refs() { return refs; }
  [[nodiscard]] const std::string& Where() const { return where; }

  // Recording the original (Write) or replaying onto the copy (Read) through `tape`.
  FieldVisitor(Mode mode, FieldTape& tape, std::size_t node, RefContext* refs, std::string where)
      : mode(mode), object(tape.nodes[node].object), refs(refs), where(std::move(where)), tape(&tape), tapeNode(&tape.nodes[node]) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    if (tape) {
      Taped(name, field);
      return;
    }
    std::string key(name);
    if (mode == Mode::Read) {
      if (!object.is_object() || !object.contains(key)) return;
      Read(object[key], field, key);
    } else {
      object[key] = Write(field);
    }
  }

  // Cloning only: copies `field` straight from the original's and answers true (for a class
  // that reads and writes a field's JSON itself: it calls this first); false otherwise.
  template <class T>
  bool Copied(std::string_view name, T& field);

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw LoadError(where + ", field '" + field + "': " + what);
  }

  template <class T>
  void Read(const Json& j, T& field, const std::string& name);
  template <class T>
  Json Write(const T& field);

 private:
  template <class T>
  void Taped(std::string_view name, T& field);
  std::size_t AddNode() { return tape->AddNode(); }

  Mode mode;
  Json& object;
  RefContext* refs;
  std::string where;
  FieldTape* tape = nullptr;
  FieldTape::Node* tapeNode = nullptr;  // nodes never move
};

namespace detail {
const char* JsonKind(const Json& j);
bool ReadColor(const Json& j, Color& out);
// The `index`-th component of that type on `go` (0: the first); null when there is none.
Component* FindComponentByTypeName(GameObject& go, std::string_view typeName, std::size_t index = 0);
std::string AssetPathOf(const Asset& a);
}  // namespace detail

template <class T>
void FieldVisitor::Read(const Json& j, T& field, const std::string& name) {
  auto expect = [&](bool ok, const char* what) {
    if (!ok) Fail(name, std::string("expected ") + what + ", found " + detail::JsonKind(j));
  };
  if constexpr (std::is_same_v<T, bool>) {
    expect(j.is_boolean(), "true or false");
    field = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (HasEnumNames<T>::value) {
      if (j.is_string()) {
        for (auto& [value, label] : EnumNames<T>::Get())
          if (j.get<std::string>() == label) {
            field = value;
            return;
          }
        Fail(name, "unknown name '" + j.get<std::string>() + "'");
      }
    }
    expect(j.is_number_integer(), "an integer (enum value)");
    field = static_cast<T>(j.get<long long>());
  } else if constexpr (std::is_integral_v<T>) {
    expect(j.is_number_integer(), "an integer");
    if constexpr (std::is_unsigned_v<T>) {
      expect(j.is_number_unsigned() || j.get<long long>() >= 0, "a non-negative integer");
      unsigned long long v = j.get<unsigned long long>();
      if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max())) Fail(name, "integer out of range");
      field = static_cast<T>(v);
    } else {
      long long v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          v > static_cast<long long>(std::numeric_limits<T>::max()))
        Fail(name, "integer out of range");
      field = static_cast<T>(v);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    expect(j.is_number(), "a number");
    field = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    expect(j.is_string(), "a text");
    field = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
    constexpr std::size_t dims = std::is_same_v<T, Vector2> ? 2 : 3;
    expect(j.is_array() && j.size() >= 2 && j.size() <= dims, dims == 2 ? "[x, y]" : "[x, y] or [x, y, z]");
    for (auto& e : j) expect(e.is_number(), "numbers in the vector");
    field.x = j[0].get<float>();
    field.y = j[1].get<float>();
    if constexpr (dims == 3) field.z = j.size() > 2 ? j[2].get<float>() : 0.0f;
  } else if constexpr (std::is_same_v<T, Color>) {
    expect(detail::ReadColor(j, field), "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
  } else if constexpr (std::is_same_v<T, Rect>) {
    expect(j.is_array() && j.size() == 4, "[x, y, width, height]");
    for (auto& e : j) expect(e.is_number(), "numbers in the rectangle");
    field = Rect{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  } else if constexpr (IsVector<T>::value) {
    expect(j.is_array(), "a list");
    // In place: pending reference fixes hold the addresses of the elements.
    field.clear();
    field.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], field[i], name + "[" + std::to_string(i) + "]");
  } else if constexpr (IsRef<T>::value) {
    using Target = std::remove_pointer_t<decltype(field.Raw())>;
    if (j.is_null()) {
      field.Reset();
      return;
    }
    expect(j.is_object(), "a reference ({\"path\": ..., \"component\": ...} or null)");
    if (!refs) Fail(name, "references cannot be resolved here");
    RefContext* ctx = refs;
    if (j.contains("ref")) {
      std::size_t idx = j["ref"].get<std::size_t>();
      ctx->pending.push_back([ctx, idx, &field] {
        auto& [orig, life] = ctx->written[idx];
        field.Reset(dynamic_cast<Target*>(ctx->Remapped(orig, life)));
      });
      return;
    }
    std::string path = j.value("path", std::string());
    std::string comp = j.value("component", std::string());
    // "index": which component of that type on the object (the second slide of a pair).
    std::size_t index = 0;
    if (j.contains("index")) {
      if (!j["index"].is_number_unsigned()) Fail(name, "expected a non-negative integer as the reference's index");
      index = j["index"].get<std::size_t>();
    }
    std::string where_ = where;
    ctx->pending.push_back([ctx, path, comp, index, name, where_, &field] {
      GameObject* go = ctx->FindPath(path);
      if (!go) throw LoadError(where_ + ", field '" + name + "': no object at path '" + path + "'");
      engine::Object* target = nullptr;
      if constexpr (std::is_base_of_v<GameObject, Target>) {
        target = go;
      } else if constexpr (std::is_base_of_v<Transform, Target> && std::is_same_v<Target, Transform>) {
        target = go->GetTransform();
      } else if (!comp.empty()) {
        target = detail::FindComponentByTypeName(*go, comp, index);
      } else {
        target = go->GetComponent<Target>();
      }
      auto* typed = dynamic_cast<Target*>(target);
      if (!typed)
        throw LoadError(where_ + ", field '" + name + "': object '" + path + "' has no " +
                        (comp.empty() ? std::string("component of the field's type") : comp));
      field.Reset(typed);
    });
  } else if constexpr (IsSharedPtr<T>::value) {
    using A = typename T::element_type;
    if (j.is_null()) {
      field.reset();
      return;
    }
    expect(j.is_string(), "an asset path");
    auto asset = LoadAssetForField<A>(j.get<std::string>());
    if (!asset) Fail(name, "no asset of the right type at '" + j.get<std::string>() + "'");
    field = std::move(asset);
  } else if constexpr (HasFields<T>::value) {
    expect(j.is_object(), "an object");
    Json copy = j;
    FieldVisitor sub(Mode::Read, copy, refs, where + ", in '" + name + "'");
    field.Fields(sub);
  } else {
    static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type");
  }
}

template <class T>
Json FieldVisitor::Write(const T& field) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T> ||
                std::is_same_v<T, std::string>) {
    return Json(field);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<long long>(field));
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Json::array({field.x, field.y});
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Json::array({field.x, field.y, field.z});
  } else if constexpr (std::is_same_v<T, Color>) {
    return Json::array({field.r, field.g, field.b, field.a});
  } else if constexpr (std::is_same_v<T, Rect>) {
    return Json::array({field.x, field.y, field.width, field.height});
  } else if constexpr (IsVector<T>::value) {
    Json arr = Json::array();
    for (const auto& e : field) arr.push_back(Write(e));
    return arr;
  } else if constexpr (IsRef<T>::value) {
    if (!field.Raw()) return nullptr;
    if (!refs) return nullptr;
    refs->written.emplace_back(static_cast<engine::Object*>(field.Raw()), field.LifeCell());
    return Json{{"ref", refs->written.size() - 1}};
  } else if constexpr (IsSharedPtr<T>::value) {
    if (!field) return nullptr;
    return Json(detail::AssetPathOf(*field));
  } else if constexpr (HasFields<T>::value) {
    Json obj = Json::object();
    FieldVisitor sub(mode, obj, refs, where);
    const_cast<T&>(field).Fields(sub);
    return obj;
  } else {
    static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type");
  }
}


template <class T>
void FieldVisitor::Taped(std::string_view name, T& field) {
  if (mode == Mode::Write) {
    FieldTape::Entry e{name.data(), name.size(), &typeid(T), 0};
    if constexpr (FieldTape::kSmall<T> && detail::kCopiedField<T>) {
      std::memcpy(e.small, &field, sizeof(T));
    } else if constexpr (detail::kCopiedField<T> || detail::CopiedList<T>::value || IsRef<T>::value) {
      e.at = tape->Keep(field);
    } else if constexpr (IsSharedPtr<T>::value) {
      if (field && detail::AssetPathOf(*field).empty())
        e.kind = nullptr;  // JSON's answer: an asset without a path does not load
      else
        e.at = tape->Keep(field);
    } else if constexpr (HasFields<T>::value) {
      e.at = AddNode();
      FieldVisitor sub(Mode::Write, *tape, e.at, refs, where);
      field.Fields(sub);
    } else if constexpr (detail::NestedList<T>::value) {
      e.at = AddNode();
      for (auto& item : field) {
        FieldTape::Entry ie{nullptr, 0, &typeid(item), AddNode()};
        FieldVisitor sub(Mode::Write, *tape, ie.at, refs, where);
        item.Fields(sub);
        tape->nodes[e.at].entries.push_back(ie);
      }
    } else {
      e.kind = nullptr;
    }
    if (!e.kind) tapeNode->object[std::string(name)] = Write(field);
    tapeNode->entries.push_back(e);
    return;
  }
  FieldTape::Node& node = *tapeNode;
  if (node.next >= node.entries.size() || node.entries[node.next].name != name.data() ||
      node.entries[node.next].length != name.size()) {
    tape->mismatch = true;
    return;
  }
  const FieldTape::Entry e = node.entries[node.next++];
  if (!e.kind) {
    std::string key(name);
    if (auto it = node.object.find(key); it != node.object.end()) Read(*it, field, key);
    return;
  }
  if (e.kind != &typeid(T) && *e.kind != typeid(T)) {
    tape->mismatch = true;
    return;
  }
  if constexpr (FieldTape::kSmall<T> && detail::kCopiedField<T>) {
    std::memcpy(&field, e.small, sizeof(T));
  } else if constexpr (detail::kCopiedField<T> || detail::CopiedList<T>::value || IsSharedPtr<T>::value) {
    field = std::move(tape->Kept<T>(e.at));
  } else if constexpr (IsRef<T>::value) {
    // As a written reference read back (see RefContext::Remapped).
    using Target = std::remove_pointer_t<decltype(field.Raw())>;
    const T& from = tape->Kept<T>(e.at);
    if (!from.Raw() || !refs) {
      field.Reset();
      return;
    }
    RefContext* ctx = refs;
    engine::Object* orig = static_cast<engine::Object*>(from.Raw());
    std::shared_ptr<ObjectLife> life = from.LifeCell();
    ctx->pending.push_back([ctx, orig, life = std::move(life), &field] {
      field.Reset(dynamic_cast<Target*>(ctx->Remapped(orig, life)));
    });
  } else if constexpr (HasFields<T>::value) {
    FieldVisitor sub(Mode::Read, *tape, e.at, refs, where);
    field.Fields(sub);
  } else if constexpr (detail::NestedList<T>::value) {
    // In place, as a read does: pending reference fixes hold the elements' addresses.
    FieldTape::Node& list = tape->nodes[e.at];
    field.clear();
    field.resize(list.entries.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
      FieldVisitor sub(Mode::Read, *tape, list.entries[i].at, refs, where);
      field[i].Fields(sub);
    }
    list.next = list.entries.size();
  }
}


template <class T>
bool FieldVisitor::Copied(std::string_view name, T& field) {
  static_assert(std::is_trivially_copyable_v<T>, "FieldVisitor::Copied: for plain values");
  if (!tape) return false;
  if (mode == Mode::Write) {
    FieldTape::Entry e{name.data(), name.size(), &typeid(T), 0};
    if constexpr (FieldTape::kSmall<T>)
      std::memcpy(e.small, &field, sizeof(T));
    else
      e.at = tape->Keep(field);
    tapeNode->entries.push_back(e);
    return true;
  }
  FieldTape::Node& node = *tapeNode;
  if (node.next >= node.entries.size() || node.entries[node.next].name != name.data() ||
      node.entries[node.next].length != name.size() || *node.entries[node.next].kind != typeid(T)) {
    tape->mismatch = true;  // the class then goes through JSON whole
    return true;
  }
  const FieldTape::Entry& e = node.entries[node.next++];
  if constexpr (FieldTape::kSmall<T>)
    std::memcpy(&field, e.small, sizeof(T));
  else
    field = tape->Kept<T>(e.at);
  return true;
}

}  // namespace engine
