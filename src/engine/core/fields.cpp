/*
 * Does the type-independent work behind the field visitor's templates: finding referenced objects
 * and components, parsing colours, and wording type errors. Failures come back as null or false,
 * and the templates turn them into a LoadError that names the field.
 */
#include "engine/core/fields.h"

#include "engine/core/assets.h"
#include "engine/core/object.h"

namespace engine {

// With no root, "A/B/C" picks the root named A and looks for "B/C" below it.
GameObject* RefContext::FindPath(std::string_view path) const {
  if (root) {
    if (path.empty()) return root;
    Transform* t = root->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
  }
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->Name() != first) continue;
    if (slash == std::string_view::npos) return r;
    Transform* t = r->GetTransform()->Find(path.substr(slash + 1));
    // Roots may share a name, so a failed search moves on to the next one.
    if (t) return t->GetGameObject();
  }
  return nullptr;
}

namespace detail {

const char* JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Leaves `out` untouched when it returns false.
bool ReadColor(const Json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Seven characters are "#rrggbb", nine add the alpha pair.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    out = Color::FromHex(s.c_str());
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& e : j)
      if (!e.is_number()) return false;
    out = Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  return false;
}

Component* FindComponentByTypeName(GameObject& go, std::string_view typeName, std::size_t index) {
  // The index counts down only on components whose type name matches, so 1 returns the second
  // match.
  for (auto& c : go.Components())
    if (c->TypeName() == typeName && index-- == 0) return c.get();
  return nullptr;
}

std::string AssetPathOf(const Asset& a) { return a.Path(); }

}  // namespace detail
}  // namespace engine
