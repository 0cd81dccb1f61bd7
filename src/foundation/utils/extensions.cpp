/*
 * Implements the transform and curve helpers that are not inline. The position setters read the
 * whole vector, replace one coordinate and write it back, so the other two keep their values.
 */
#include "foundation/utils/extensions.h"

namespace foundation {

void TransformExtension::SetLocalPositionX(engine::Transform& t, float x) {
  auto p = t.LocalPosition();
  p.x = x;
  t.SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionY(engine::Transform& t, float y) {
  auto p = t.LocalPosition();
  p.y = y;
  t.SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionZ(engine::Transform& t, float z) {
  auto p = t.LocalPosition();
  p.z = z;
  t.SetLocalPosition(p);
}
void TransformExtension::SetGlobalPositionX(engine::Transform& t, float x) {
  auto p = t.Position();
  p.x = x;
  t.SetPosition(p);
}
void TransformExtension::SetGlobalPositionY(engine::Transform& t, float y) {
  auto p = t.Position();
  p.y = y;
  t.SetPosition(p);
}
void TransformExtension::SetGlobalPositionZ(engine::Transform& t, float z) {
  auto p = t.Position();
  p.z = z;
  t.SetPosition(p);
}

std::string TransformExtension::FullTransformName(const engine::Transform& t) {
  std::string name;
  // Walks from the object up to the root, so each name goes in front: "/Child" becomes
  // "/Root/Child".
  for (const engine::Transform* a = &t; a; a = a->Parent()) name.insert(0, "/" + a->GetGameObject()->Name());
  return name;
}

void AnimationCurveExtention::RoundEdges(engine::AnimationCurve& curve, float startTime, float endTime, float yStep) {
  // With a single key, front and back would be the same key and the end values would overwrite the
  // start.
  if (curve.Length() < 2) return;
  auto keys = curve.Keys();
  keys.front().time = startTime;
  // With yStep 0.5, a value of 0.7 becomes 0.5; keys between the edges are untouched.
  keys.front().value = RoundTo(keys.front().value, yStep);
  keys.back().time = endTime;
  keys.back().value = RoundTo(keys.back().value, yStep);
  curve.SetKeys(std::move(keys));
}

}  // namespace foundation
