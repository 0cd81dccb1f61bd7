// Records as compact JSON for the preference store: members in declaration order, named
// exactly as the fields, no white space; reading accepts any order, ignores unknown members
// and leaves missing (or null) members at the record's default.
//   struct Data { std::uint32_t Level = 0;
//                 template <class V> void Fields(V& v) { v("Level", Level); } };
//   std::string text = foundation::ObjectToJson(data);   // {"Level":0}
// The same `Fields` template also serves the engine's FieldVisitor (inspector, assets).
// Supported members: bool, integers, enums (as their integer value), float, double, text,
// std::vector and std::optional of these (nothing reads and writes as null), nested records.
// Does not do: maps, references; reading never throws (a mismatch is reported as text).
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/fields.h"

namespace foundation {

namespace object_json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

class Writer;
class Reader;

template <class T, class = void>
struct HasFieldsTemplate : std::false_type {};
template <class T>
struct HasFieldsTemplate<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<Writer&>()))>>
    : std::true_type {};

class Writer {
 public:
  explicit Writer(nlohmann::ordered_json& object) : object(object) {}

  template <class T>
  void operator()(std::string_view name, const T& field) {
    object[std::string(name)] = Encode(field);
  }

  template <class T>
  static nlohmann::ordered_json Encode(const T& field) {
    if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T> || std::is_same_v<T, std::string>) {
      return nlohmann::ordered_json(field);
    } else if constexpr (std::is_enum_v<T>) {
      return nlohmann::ordered_json(static_cast<std::underlying_type_t<T>>(field));
    } else if constexpr (std::is_integral_v<T>) {
      return nlohmann::ordered_json(field);
    } else if constexpr (IsOptional<T>::value) {
      if (!field) return nullptr;
      return Encode(*field);
    } else if constexpr (IsVector<T>::value) {
      auto array = nlohmann::ordered_json::array();
      for (const auto& e : field) array.push_back(Encode(e));
      return array;
    } else if constexpr (HasFieldsTemplate<T>::value) {
      auto object = nlohmann::ordered_json::object();
      Writer sub(object);
      const_cast<T&>(field).Fields(sub);
      return object;
    } else {
      static_assert(sizeof(T) == 0, "ObjectToJson: unsupported member type");
    }
  }

 private:
  nlohmann::ordered_json& object;
};

class Reader {
 public:
  Reader(const engine::Json& object, std::string where) : object(object), where(std::move(where)) {}

  template <class T>
  void operator()(std::string_view name, T& field) {
    if (!error.empty() || !object.is_object()) return;
    auto it = object.find(std::string(name));
    if (it == object.end() || it->is_null()) return;
    Decode(*it, field, where.empty() ? std::string(name) : where + "." + std::string(name));
  }

  // Empty while everything matched; else what did not, naming the member.
  [[nodiscard]] const std::string& Error() const { return error; }

  template <class T>
  void Decode(const engine::Json& j, T& field, const std::string& name) {
    auto fail = [&](const char* expected) {
      if (error.empty()) error = "'" + name + "' should be " + expected;
    };
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return fail("true or false");
      field = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      Decode(j, raw, name);
      if (error.empty()) field = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return fail("an integer");
      if constexpr (std::is_unsigned_v<T>) {
        if (!j.is_number_unsigned()) return fail("a non-negative integer");
        auto v = j.get<unsigned long long>();
        if (v > std::numeric_limits<T>::max()) return fail("an integer in range");
        field = static_cast<T>(v);
      } else {
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                        std::numeric_limits<long long>::max()))
          return fail("an integer in range");
        auto v = j.get<long long>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
          return fail("an integer in range");
        field = static_cast<T>(v);
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return fail("a number");
      // A number beyond a float would read as infinity and be written back as null.
      const double v = j.get<double>();
      if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<T>::max()))) return fail("a number in range");
      field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return fail("a text");
      field = j.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
      if (j.is_null()) {
        field.reset();
        return;
      }
      typename T::value_type v{};
      Decode(j, v, name);
      if (error.empty()) field = std::move(v);
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return fail("a list");
      T out;
      out.resize(j.size());
      for (std::size_t i = 0; i < j.size() && error.empty(); ++i) {
        if (j[i].is_null()) continue;
        Decode(j[i], out[i], name + "[" + std::to_string(i) + "]");
      }
      if (error.empty()) field = std::move(out);
    } else if constexpr (HasFieldsTemplate<T>::value) {
      if (!j.is_object()) return fail("an object");
      Reader sub(j, name);
      field.Fields(sub);
      if (!sub.Error().empty() && error.empty()) error = sub.Error();
    } else {
      static_assert(sizeof(T) == 0, "ObjectFromJson: unsupported member type");
    }
  }

 private:
  const engine::Json& object;
  std::string where;
  std::string error;
};

}  // namespace object_json_detail

// Compact JSON text of a record.
template <class T>
[[nodiscard]] std::string ObjectToJson(const T& value) {
  return object_json_detail::Writer::Encode(value).dump();
}

// Reads a record from parsed JSON. False (and the reason in `error`) when the JSON is not an
// object or a member has the wrong type; `out` is then left unchanged.
template <class T>
[[nodiscard]] bool ObjectFromJson(const engine::Json& json, T& out, std::string* error = nullptr) {
  if (!json.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  T value{};
  object_json_detail::Reader reader(json, "");
  value.Fields(reader);
  if (!reader.Error().empty()) {
    if (error) *error = reader.Error();
    return false;
  }
  out = std::move(value);
  return true;
}

}  // namespace foundation
