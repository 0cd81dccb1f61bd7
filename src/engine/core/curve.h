// Keyframed curves: a float function of one float, authored as keys with in and out
// tangents and evaluated as cubic Hermite segments between neighbouring keys.
//   AnimationCurve c = AnimationCurve::Linear01();  float v = c.Evaluate(0.25f);  // 0.25
// JSON (through the field visitor): {"keys": [{"time": 0, "value": 0, "inTangent": 0,
// "outTangent": 1}, ...]}; keys are kept sorted by time.
// Outside the first and last key the curve holds the end values (clamped); a key with an
// infinite tangent makes its segment a step. Does not do: loop or ping-pong wrap modes,
// weighted tangents.
#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

class FieldVisitor;

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
  float outTangent = 0.0f;  // slope leaving the key
  constexpr bool operator==(const Keyframe&) const = default;
  void Fields(FieldVisitor& v);
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The straight line from (0, 0) to (1, 1).
  [[nodiscard]] static AnimationCurve Linear01();
  // From (t0, v0) to (t1, v1) with both tangents equal to the slope.
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1), flat at both ends.
  [[nodiscard]] static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 for a curve without keys; the key's value for a single key.
  [[nodiscard]] float Evaluate(float time) const;

  [[nodiscard]] const std::vector<Keyframe>& Keys() const { return keys; }
  [[nodiscard]] bool Empty() const { return keys.empty(); }
  [[nodiscard]] int Length() const { return static_cast<int>(keys.size()); }
  // Inserts in time order (after keys with the same time); returns its index.
  int AddKey(Keyframe key);
  void SetKeys(std::vector<Keyframe> newKeys);
  void Clear() { keys.clear(); }

  bool operator==(const AnimationCurve&) const = default;

  // Loading rejects numbers that are not finite and sorts the keys by time.
  void Fields(FieldVisitor& v);

 private:
  void Sort();
  std::vector<Keyframe> keys;
};

}  // namespace engine
