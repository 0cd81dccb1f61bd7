// The curve library: named response curves for authoring tools, kept in the settings asset
// assets/Resources/TweensCurves.json (an empty library when there is none).
//   auto curve = tween::TweensCurves::Instance().GetCurve("bounce");  // std::nullopt when unknown
// The running game does not read it; tweens carry their own copy of a curve.
// Does not do: saving the library back to its file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/curve.h"
#include "foundation/settings_singleton.h"

namespace tween {

struct CurvesData {
  std::string id = "<enter id>";
  engine::AnimationCurve curve = engine::AnimationCurve::Linear01();
  engine::Keyframe begin{0.0f, 0.0f, 0.0f, 1.0f};  // first key of the curve
  engine::Keyframe end{1.0f, 1.0f, 1.0f, 0.0f};    // last key of the curve

  CurvesData() = default;
  // Copies the curve's keys; a curve without keys keeps the straight line's end keys.
  CurvesData(std::string id, const engine::AnimationCurve& curve);

  void Fields(engine::FieldVisitor& v);
};

class TweensCurves : public foundation::SettingsSingleton<TweensCurves> {
  PINATA_TYPE(TweensCurves)
 public:
  static constexpr std::string_view DEFAULT_ID = "default";

  std::vector<CurvesData> curves;

  // "default", then the ids of the stored curves in list order.
  [[nodiscard]] std::vector<std::string> IdList() const;
  [[nodiscard]] bool IsCurveExists(std::string_view id) const;
  // Null when unknown.
  [[nodiscard]] CurvesData* FindCurve(std::string_view id);
  // Stores a copy under `id`, extended with "_new" until it names no stored curve and is
  // not "default"; returns the id used.
  std::string AddCurve(std::string id, const engine::AnimationCurve& curve);
  // A copy of the stored curve, the straight line for "default", none for an unknown id.
  [[nodiscard]] std::optional<engine::AnimationCurve> GetCurve(std::string_view id) const;

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace tween
