// Play-services achievements: records as the Java half reports them, the achievement (and
// description) of the engine's social interface, and the decoding of achievement lists.
//   GkSocialGPGS::Instance()->ReportProgress("first_break", 100.0, [](bool ok) { ... });
//   GkSocialGPGS::Instance()->LoadAchievements([](auto list) { if (list) Show(*list); });
// Only whole unlocks exist: progress below 100 fails at once, incremental achievements
// cannot be reported (not implemented). A list answer that is empty, too large, too deep
// or not a list of achievements gives the caller no list (logged).
// Does not do: steps (IncrementAchievement is a no-op), pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/social/social.h"

namespace platform {

enum class GkAchievementState : std::int32_t { Unlocked = 0, Revealed = 1, Hidden = 2 };
enum class GkAchievementType : std::int32_t { Standart = 0, Incremental = 1 };

struct GkNativeAchievement {
  std::string id;
  std::string name;
  std::string description;
  std::int64_t xpValue = 0;
  GkAchievementState state = GkAchievementState::Unlocked;
  GkAchievementType type = GkAchievementType::Standart;
  std::int64_t lastUpdatedTimestamp = 0;  // ms since 1970-01-01 00:00 UTC
  std::int32_t currentSteps = 0;
  std::int32_t totalSteps = 0;
  std::string revealedImageUri;
  std::string unlockedImageUri;

  [[nodiscard]] engine::DateTime LastReportedDate() const;
  [[nodiscard]] std::string ToString() const;
  // False when a member has another kind, or a state or type is out of range.
  [[nodiscard]] static bool FromJson(const engine::Json& json, GkNativeAchievement& out);
};

class GkAchievementGPGS final : public engine::IAchievement, public engine::IAchievementDescription {
 public:
  GkAchievementGPGS() : GkAchievementGPGS(GkNativeAchievement{}) {}
  explicit GkAchievementGPGS(const GkNativeAchievement& native);

  // Standard achievements report their id and percentCompleted; incremental ones throw
  // engine::NotImplementedError.
  void ReportProgress(std::function<void(bool)> callback) override;

  [[nodiscard]] std::string id() const override { return achievementId; }
  void SetId(std::string value) override { achievementId = std::move(value); }
  [[nodiscard]] std::string title() const override { return native.name; }
  [[nodiscard]] std::shared_ptr<engine::Texture> image() const override { return nullptr; }
  [[nodiscard]] std::string achievedDescription() const override { return native.description; }
  [[nodiscard]] std::string unachievedDescription() const override { return native.description; }
  [[nodiscard]] bool hidden() const override { return native.state == GkAchievementState::Hidden; }
  // xpValue held inside the 32-bit range.
  [[nodiscard]] std::int32_t points() const override;
  [[nodiscard]] double percentCompleted() const override { return percent; }
  void SetPercentCompleted(double value) override { percent = value; }
  [[nodiscard]] bool completed() const override { return native.state == GkAchievementState::Unlocked; }
  [[nodiscard]] engine::DateTime lastReportedDate() const override { return native.LastReportedDate(); }
  [[nodiscard]] bool IsIncremental() const { return native.type == GkAchievementType::Incremental; }
  [[nodiscard]] const GkNativeAchievement& Native() const { return native; }

 private:
  GkNativeAchievement native;
  std::string achievementId;
  double percent = 0.0;
};

using GkAchievementList = std::vector<std::shared_ptr<GkAchievementGPGS>>;

// The achievements of a list answer in order, or no list (logged when the text was not
// empty).
[[nodiscard]] std::optional<GkAchievementList> DecodeAchievementAnswer(const std::string& text);

}  // namespace platform
