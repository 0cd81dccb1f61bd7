/*
 * Searches a list of named curves in order, with "default" reserved for a built-in straight line.
 * AddCurve and GetCurve copy curves by their keys, while FindCurve exposes the stored entry
 * itself.
 */
#include "tween/tweens_curves.h"

#include "engine/core/fields.h"

namespace tween {

CurvesData::CurvesData(std::string id_, const engine::AnimationCurve& c)
    : id(std::move(id_)), curve(engine::AnimationCurve(c.Keys())) {
  if (!curve.Empty()) {
    begin = curve.Keys().front();
    end = curve.Keys().back();
  }
}

void CurvesData::Fields(engine::FieldVisitor& v) {
  v("id", id);
  v("curve", curve);
  v("begin", begin);
  v("end", end);
}

std::vector<std::string> TweensCurves::IdList() const {
  std::vector<std::string> ids;
  ids.reserve(curves.size() + 1);
  ids.emplace_back(DEFAULT_ID);
  for (const auto& c : curves) ids.push_back(c.id);
  return ids;
}

bool TweensCurves::IsCurveExists(std::string_view id) const {
  for (const auto& c : curves)
    if (c.id == id) return true;
  return false;
}

// The pointer leads into the vector, so adding or removing curves can invalidate it; use it before
// changing the list.
CurvesData* TweensCurves::FindCurve(std::string_view id) {
  for (auto& c : curves)
    if (c.id == id) return &c;
  return nullptr;
}

// Adding "bounce" three times stores "bounce", "bounce_new" and "bounce_new_new", so callers must
// keep the returned id.
std::string TweensCurves::AddCurve(std::string id, const engine::AnimationCurve& curve) {
  while (id == DEFAULT_ID || IsCurveExists(id)) id += "_new";
  curves.emplace_back(id, curve);
  return id;
}

std::optional<engine::AnimationCurve> TweensCurves::GetCurve(std::string_view id) const {
  if (id == DEFAULT_ID) return engine::AnimationCurve::Linear01();
  for (const auto& c : curves)
    if (c.id == id) return engine::AnimationCurve(c.curve.Keys());
  return std::nullopt;
}

void TweensCurves::Fields(engine::FieldVisitor& v) { v("curves", curves); }

}  // namespace tween
