/*
 * Turns achievement answers from Java into the engine's achievement objects.
 * DecodeAchievementAnswer parses the text, FromJson checks each record, and the GkAchievementGPGS
 * constructor derives a percentage from it. Reports go the other way, through GkSocialGPGS. A list
 * is accepted whole or not at all.
 */
#include "platform/social/gk_achievement_gpgs.h"

#include "engine/core/log.h"
#include "foundation/utils/format.h"
#include "platform/social/gk_social_answers.h"
#include "platform/social/gk_social_gpgs.h"

namespace platform {

namespace {
const char* StateName(GkAchievementState s) {
  switch (s) {
    case GkAchievementState::Unlocked:
      return "Unlocked";
    case GkAchievementState::Revealed:
      return "Revealed";
    default:
      return "Hidden";
  }
}
}  // namespace

engine::DateTime GkNativeAchievement::LastReportedDate() const { return DateFromUnixMillis(lastUpdatedTimestamp); }

std::string GkNativeAchievement::ToString() const {
  return foundation::Format(
      "[GkNativeAchievement] id={0}, name={1}, desc={2}, xpValue={3}, state={4}, type={5}, lastUpdatedTimestamp={6}, "
      "steps={7}/{8}, revealedImageUri={9}, unlockedImageUri={10}",
      id, name, description, xpValue, StateName(state),
      type == GkAchievementType::Incremental ? "Incremental" : "Standart", lastUpdatedTimestamp, currentSteps,
      totalSteps, revealedImageUri, unlockedImageUri);
}

// Fills a local record and moves it to out only after every check, so a failed read leaves the
// caller's record unchanged.
bool GkNativeAchievement::FromJson(const engine::Json& json, GkNativeAchievement& out) {
  if (!json.is_object()) return false;
  GkNativeAchievement a;
  std::int32_t state = static_cast<std::int32_t>(a.state);
  std::int32_t type = static_cast<std::int32_t>(a.type);
  if (!ReadField(json, "id", a.id) || !ReadField(json, "name", a.name) ||
      !ReadField(json, "description", a.description) || !ReadField(json, "xpValue", a.xpValue) ||
      !ReadField(json, "state", state) || !ReadField(json, "type", type) ||
      !ReadField(json, "lastUpdatedTimestamp", a.lastUpdatedTimestamp) ||
      !ReadField(json, "currentSteps", a.currentSteps) || !ReadField(json, "totalSteps", a.totalSteps) ||
      !ReadField(json, "revealedImageUri", a.revealedImageUri) ||
      !ReadField(json, "unlockedImageUri", a.unlockedImageUri))
    return false;
  // State and type are read as plain integers so that the range can be tested before the cast; a
  // state of 3 is refused.
  if (state < 0 || state > 2 || type < 0 || type > 1) return false;
  a.state = static_cast<GkAchievementState>(state);
  a.type = static_cast<GkAchievementType>(type);
  out = std::move(a);
  return true;
}

// The id and percentage are copies that callers may change. SetId and SetPercentCompleted leave
// the native record alone, so completed() still follows the state Java reported.
GkAchievementGPGS::GkAchievementGPGS(const GkNativeAchievement& n) : native(n), achievementId(n.id) {
  if (native.type == GkAchievementType::Incremental) {
    // The cast comes before the division, so 3 of 8 steps gives 37.5 where integer division would
    // give 0. A total of zero or less gives 0 and avoids dividing by it.
    percent = native.totalSteps <= 0 ? 0.0 : static_cast<double>(native.currentSteps) / native.totalSteps * 100.0;
  } else {
    percent = native.state == GkAchievementState::Unlocked ? 100.0 : 0.0;
  }
}

std::int32_t GkAchievementGPGS::points() const { return SaturateToInt32(native.xpValue); }

// An incremental achievement throws before the callback is used. A standard one that is not
// unlocked starts at 0 percent, so the caller must set 100 first to report an unlock.
void GkAchievementGPGS::ReportProgress(std::function<void(bool)> callback) {
  if (IsIncremental())
    throw engine::NotImplementedError("GkAchievementGPGS.ReportProgress of an incremental achievement");
  GkSocialGPGS::Instance()->ReportProgress(achievementId, percent, std::move(callback));
}

std::optional<GkAchievementList> DecodeAchievementAnswer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  engine::Json j;
  if (!ParseAnswer("GkSocialGPGS", "an achievement list", text, j)) return std::nullopt;
  // Checking the count here also bounds the reserve below.
  if (!j.is_array() || j.size() > kMaxSocialAnswerRecords) {
    engine::Log::Warning("GkSocialGPGS: an achievement answer is not a list of achievements; ignored");
    return std::nullopt;
  }
  GkAchievementList list;
  list.reserve(j.size());
  for (const auto& item : j) {
    GkNativeAchievement native;
    if (!GkNativeAchievement::FromJson(item, native)) {
      engine::Log::Warning("GkSocialGPGS: an achievement answer holds a record that is not an achievement; ignored");
      // One bad record discards those already decoded, so callers never see a partial list. An
      // empty array is different: it yields an empty list, not nullopt.
      return std::nullopt;
    }
    list.push_back(std::make_shared<GkAchievementGPGS>(native));
  }
  return list;
}

}  // namespace platform
