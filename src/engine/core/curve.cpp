/*
 * Evaluates keyframed curves as cubic Hermite segments over a key list sorted by time. The
 * constructors, SetKeys and loading sort the whole list and AddKey inserts in place, because
 * Evaluate relies on that order for its end checks and its segment search.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/fields.h"

namespace engine {

void Keyframe::Fields(FieldVisitor& v) {
  v("time", time);
  v("value", value);
  v("inTangent", inTangent);
  v("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

AnimationCurve AnimationCurve::Linear01() { return AnimationCurve{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}; }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time have no slope, so 0 avoids dividing by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float t) const {
  const std::size_t n = keys.size();
  if (n == 0) return 0.0f;
  if (!(t > keys.front().time)) return keys.front().value;  // also NaN: hold the start
  if (t >= keys.back().time) return keys.back().value;
  // First key strictly after t: the segment [i-1, i] has a positive length, so keys that
  // share a time never divide by zero.
  std::size_t i;
  if (n <= 8) {
    // The end checks leave t after the first key and before the last, so this scan stops at the
    // last key at the latest and needs no bounds check.
    i = 1;
    while (keys[i].time <= t) ++i;
  } else {
    i = static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; }) -
        keys.begin());
  }
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  // A step holds the left key's value right up to the next key's time.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float dt = b.time - a.time;
  const float u = (t - a.time) / dt;
  const float u2 = u * u;
  const float u3 = u2 * u;
  // Tangents are per unit of time while u runs from 0 to 1, so they are scaled by the segment's
  // length. For Linear01 at 0.25, the sum is 0.140625 * 1 + 0.15625 * 1 - 0.046875 * 1 = 0.25.
  const float m0 = a.outTangent * dt;
  const float m1 = b.inTangent * dt;
  const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
  const float h10 = u3 - 2.0f * u2 + u;
  const float h01 = -2.0f * u3 + 3.0f * u2;
  const float h11 = u3 - u2;
  return h00 * a.value + h10 * m0 + h01 * b.value + h11 * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
  auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float x, const Keyframe& k) { return x < k.time; });
  auto it = keys.insert(at, key);
  return static_cast<int>(it - keys.begin());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
  keys = std::move(newKeys);
  Sort();
}

void AnimationCurve::Sort() {
  // Stable, so keys sharing a time keep their given order: the curve arrives at the first of them
  // and leaves from the last, which makes a jump.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
}

void AnimationCurve::Fields(FieldVisitor& v) {
  v("keys", keys);
  // Checks and sorting apply only to loaded keys. The checks come first, as a NaN time would break
  // the ordering the sort needs.
  if (!v.Reading()) return;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Keyframe& k = keys[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent))
      v.Fail("keys[" + std::to_string(i) + "]", "numbers must be finite");
  }
  Sort();
}

}  // namespace engine
