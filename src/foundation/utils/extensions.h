// One-line helpers for vectors, transforms, lists used as arrays or queues, curves and
// engine objects.
//   TransformExtension::SetLocalPositionY(t, 2.0f);
//   auto coin = ArrayExtention::RandomObject(coins);          // T{} when the list is empty
//   float y = AnimationCurveExtention::RoundTo(0.26f, 0.5f);  // 0.5
// "None" for an element is its value-initialised form (null for pointers and Ref). Engine
// objects are compared by identity. Material helpers are left out: the engine has no
// materials. Random picks use the runtime's generator.
//
// Sections: vectors - transforms - arrays - array helper - list queue - curves - objects.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "foundation/utils/custom_debug.h"

namespace foundation {

// ---- vectors -----------------------------------------------------------------------

class VectorExtension {
 public:
  [[nodiscard]] static constexpr engine::Vector2 ToVector2(engine::Vector3 v) { return {v.x, v.y}; }
  [[nodiscard]] static constexpr engine::Vector3 ToVector3(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }
  // The result has the type of the first operand; a 2-vector ignores the other's z.
  [[nodiscard]] static constexpr engine::Vector3 Add(engine::Vector3 a, engine::Vector2 b) {
    return {a.x + b.x, a.y + b.y, a.z};
  }
  [[nodiscard]] static constexpr engine::Vector2 Add(engine::Vector2 a, engine::Vector3 b) {
    return {a.x + b.x, a.y + b.y};
  }
  [[nodiscard]] static constexpr engine::Vector3 Sub(engine::Vector3 a, engine::Vector2 b) {
    return {a.x - b.x, a.y - b.y, a.z};
  }
  [[nodiscard]] static constexpr engine::Vector2 Sub(engine::Vector2 a, engine::Vector3 b) {
    return {a.x - b.x, a.y - b.y};
  }
};

// ---- transforms --------------------------------------------------------------------

class TransformExtension {
 public:
  static void SetLocalPositionX(engine::Transform& t, float x);
  static void SetLocalPositionY(engine::Transform& t, float y);
  static void SetLocalPositionZ(engine::Transform& t, float z);
  // World position, one coordinate replaced (world units).
  static void SetGlobalPositionX(engine::Transform& t, float x);
  static void SetGlobalPositionY(engine::Transform& t, float y);
  static void SetGlobalPositionZ(engine::Transform& t, float z);
  // "/Root/Child/Object": "/" and the name of each ancestor from the root down.
  [[nodiscard]] static std::string FullTransformName(const engine::Transform& t);
};

// ---- arrays ------------------------------------------------------------------------

namespace detail {
template <class T>
bool Gone(const T&) {
  return false;
}
template <class T>
bool Gone(const engine::Ref<T>& r) {
  return !r;
}
}  // namespace detail

class ArrayExtention {
 public:
  template <class T>
  [[nodiscard]] static T FirstObject(const std::vector<T>& list) {
    return list.empty() ? T{} : list.front();
  }
  template <class T>
  [[nodiscard]] static T LastObject(const std::vector<T>& list) {
    return list.empty() ? T{} : list.back();
  }
  template <class T>
  [[nodiscard]] static T RandomObject(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  // `array` when its length is n (at least n with ensureAtLeast), else n empty elements
  // (the contents are not copied).
  template <class T>
  [[nodiscard]] static std::vector<T> EnsureLength(const std::vector<T>& array, std::size_t n, bool ensureAtLeast) {
    if (array.size() == n || (ensureAtLeast && array.size() >= n)) return array;
    return std::vector<T>(n);
  }
  template <class T, class U>
  [[nodiscard]] static bool ArrayContains(const std::vector<T>& list, const U& element) {
    for (const auto& e : list)
      if (e == element) return true;
    return false;
  }
  // Equal counts, and equal elements at every position whose element in `a` is not gone.
  template <class T>
  [[nodiscard]] static bool ArrayEqual(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (detail::Gone(a[i])) continue;
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }
  // Elements found in only one of the lists, those of `a` first.
  template <class T>
  [[nodiscard]] static std::vector<T> Diff(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    for (const auto& e : a)
      if (!ArrayContains(b, e)) out.push_back(e);
    for (const auto& e : b)
      if (!ArrayContains(a, e)) out.push_back(e);
    return out;
  }
};

// ---- array helper ------------------------------------------------------------------

class ArrayHelper {
 public:
  template <class T>
  static void AddArrayElement(std::vector<T>& array) {
    array.push_back(T{});
  }
  template <class T>
  static void AddArrayElement(std::vector<T>& array, T element) {
    array.push_back(std::move(element));
  }
  // An index outside the array only logs a warning.
  template <class T>
  static void DeleteArrayElement(std::vector<T>& array, int index) {
    if (index < 0 || index >= static_cast<int>(array.size())) {
      CustomDebug::LogWarning("invalid index in DeleteArrayElement: " + std::to_string(index));
      return;
    }
    array.erase(array.begin() + index);
  }
};

// ---- list queue --------------------------------------------------------------------

class ListQueueExtension {
 public:
  template <class T>
  static void Enqueue(std::vector<T>& list, T item) {
    list.push_back(std::move(item));
  }
  // Takes the first element; a programmer error on an empty list (T{} in release builds).
  template <class T>
  static T Dequeue(std::vector<T>& list) {
    assert(!list.empty() && "ListQueueExtension::Dequeue: the list is empty");
    if (list.empty()) return T{};
    T first = std::move(list.front());
    list.erase(list.begin());
    return first;
  }
  template <class T>
  [[nodiscard]] static T Peek(const std::vector<T>& list) {
    assert(!list.empty() && "ListQueueExtension::Peek: the list is empty");
    return list.empty() ? T{} : list.front();
  }
};

// ---- curves ------------------------------------------------------------------------

class AnimationCurveExtention {
 public:
  // The multiple of `step` nearest to `x`; exact halves go to the even multiple. A step of
  // 0 gives x unchanged.
  [[nodiscard]] static float RoundTo(float x, float step) {
    if (step == 0.0f) return x;
    return std::nearbyint(x / step) * step;
  }
  // For two or more keys: the first key moves to startTime, the last to endTime, and both
  // values are rounded to yStep. Fewer keys: unchanged.
  static void RoundEdges(engine::AnimationCurve& curve, float startTime, float endTime, float yStep);
};

// ---- objects -----------------------------------------------------------------------

class ObjectExtension {
 public:
  [[nodiscard]] static bool IsNull(const engine::Object* obj) { return obj == nullptr || !obj->IsAlive(); }
  template <class T>
  [[nodiscard]] static bool IsNull(const engine::Ref<T>& ref) {
    return !ref;
  }
};

}  // namespace foundation
