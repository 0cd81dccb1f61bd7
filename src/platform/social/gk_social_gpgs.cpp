/*
 * Connects the engine's social interface to static methods of the Java half: sign-in, permissions,
 * achievements, scores and leaderboards. One GkSocialGPGS per runtime holds the local user and the
 * web client id, and Activate makes it the engine's active platform. Requests go out as static
 * Java calls; their results return through MainThreadCallback, and JSON answers are decoded before
 * the caller's function runs. For the list loads a null callback stops the request before it is
 * sent.
 */
#include "platform/social/gk_social_gpgs.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"
#include "foundation/utils/format.h"
#include "platform/gk_android_java.h"
#include "platform/social/gk_social_answers.h"

namespace platform {

namespace {
using SocialJava = GkAndroidJavaSingletone<GkSocialGPGS>;
using LocalUserJava = GkAndroidJavaSingletone<GkLocalUserGPGS>;

struct SocialState {
  // Made by Instance on first use and shared by later callers in the same runtime.
  std::shared_ptr<GkSocialGPGS> instance;
};
}  // namespace

// ---- settings ----

void GkGPGSAndroidSettings::Fields(engine::FieldVisitor& v) { v("writeManifestEntry", writeManifestEntry); }

void GkGPGSSettings::Fields(engine::FieldVisitor& v) {
  v("appId", appId);
  v("webClientId", webClientId);
  v("androidSettings", androidSettings);
}

std::string GkGPGSSettings::AppId() { return Instance().appId; }
std::string GkGPGSSettings::WebClientId() { return Instance().webClientId; }

// ---- profiles ----

std::string GkNativeUserProfile::ToString() const {
  return foundation::Format(
      "[GkNativeUserProfile] id = {0}, name = {1}, displayName = {2}, title = {3}, iconImageUrl = {4}, "
      "hiResImageUrl = {5}",
      id, name, displayName, title, iconImageUri, hiResImageUri);
}

std::optional<GkNativeUserProfile> GkNativeUserProfile::FromJson(std::string_view text) {
  // An empty text gives no profile and no log line, while a text that fails to parse or is not a
  // profile is logged.
  if (text.empty()) return std::nullopt;
  engine::Json j;
  if (!ParseAnswer("GkLocalUserGPGS", "the player JSON", text, j)) return std::nullopt;
  GkNativeUserProfile p;
  // The checks stop at the first member that is not text, and `p` is then dropped, so a half-read
  // profile never gets out. Absent members keep their defaults and do not fail the read.
  if (!j.is_object() || !ReadField(j, "id", p.id) || !ReadField(j, "name", p.name) ||
      !ReadField(j, "displayName", p.displayName) || !ReadField(j, "title", p.title) ||
      !ReadField(j, "iconImageUri", p.iconImageUri) || !ReadField(j, "hiResImageUri", p.hiResImageUri)) {
    engine::Log::Warning("GkLocalUserGPGS: the player JSON is not a profile; the profile is kept");
    return std::nullopt;
  }
  return p;
}

// ---- local user ----

void GkLocalUserGPGS::Authenticate(std::function<void(bool)> callback) {
  LocalUserJava::CallStatic(
      METHOD_AUTHENTICATE,
      MainThreadCallback(std::function<void(bool)>([this, callback = std::move(callback)](bool success) {
        // The profile is refreshed before the caller is told, so the callback already sees the new
        // name and id. An unreadable profile leaves the old ones in place and does not turn a
        // successful sign-in into a failure.
        if (success) {
          std::string json = LocalUserJava::CallStatic<std::string>(METHOD_GET_CURRENT_PLAYER_JSON);
          if (auto p = GkNativeUserProfile::FromJson(json)) {
            profileName = p->displayName;
            profileId = p->id;
          }
        }
        if (callback) callback(success);
      })));
}

void GkLocalUserGPGS::Authenticate(std::function<void(bool, std::string)>) {
  throw engine::NotImplementedError("GkLocalUserGPGS.Authenticate with a text callback");
}

void GkLocalUserGPGS::LoadFriends(std::function<void(bool)>) {
  throw engine::NotImplementedError("GkLocalUserGPGS.LoadFriends");
}

std::vector<std::shared_ptr<engine::IUserProfile>> GkLocalUserGPGS::friends() const {
  throw engine::NotImplementedError("GkLocalUserGPGS.friends");
}

// Java is asked on every call and nothing is remembered here, so the answer can change between two
// calls.
bool GkLocalUserGPGS::authenticated() const { return LocalUserJava::CallStatic<bool>(METHOD_IS_AUTHENTICATED); }

bool GkLocalUserGPGS::underage() const { return LocalUserJava::CallStatic<bool>(METHOD_IS_UNDERAGE); }

// ---- the platform ----

std::shared_ptr<GkSocialGPGS> GkSocialGPGS::Instance() {
  auto& s = engine::Runtime::Current().Module<SocialState>();
  if (!s.instance) s.instance = std::make_shared<GkSocialGPGS>();
  return s.instance;
}

std::shared_ptr<GkSocialGPGS> GkSocialGPGS::Activate() {
  foundation::CustomDebug::Log("Activate social for Android");
  auto social = Instance();
  std::string id = GkGPGSSettings::WebClientId();
  // An empty setting is stored as no id at all; that is what Java then receives and what
  // GetServerAuthCode tests for.
  social->webClientId = id.empty() ? std::nullopt : std::optional<std::string>(id);
  engine::Social::SetActive(social);
  SocialJava::CallStatic(METHOD_INIT, social->webClientId);
  return social;
}

void GkSocialGPGS::SignOut() { SocialJava::CallStatic(METHOD_SIGN_OUT); }

std::string GkSocialGPGS::GetServerAuthCode() {
  // Without an id the result is an empty text and Java is not asked.
  if (!webClientId) return {};
  return SocialJava::CallStatic<std::string>(METHOD_GET_SERVER_AUTH_CODE);
}

// The enum crosses to Java as its bare number, so renumbering it changes which permission is asked
// about, here and in RequestPermission.
bool GkSocialGPGS::HasPermission(GkGooglePermission permission) {
  return SocialJava::CallStatic<bool>(METHOD_HAS_PERMISSION, static_cast<std::int32_t>(permission));
}

void GkSocialGPGS::RequestPermission(GkGooglePermission permission, std::function<void(bool)> callback) {
  // The callback may be null: MainThreadCallback still makes an object for Java, one with no
  // function in it.
  SocialJava::CallStatic(METHOD_REQUEST_PERMISSION, static_cast<std::int32_t>(permission),
                         MainThreadCallback(std::move(callback)));
}

void GkSocialGPGS::IncrementAchievement(const std::string&, std::int32_t, std::function<void(bool)>) {}

engine::ILocalUser& GkSocialGPGS::localUser() { return user; }

std::shared_ptr<engine::IAchievement> GkSocialGPGS::CreateAchievement() {
  return std::make_shared<GkAchievementGPGS>();
}

void GkSocialGPGS::ReportProgress(const std::string& achievementID, double progress,
                                  std::function<void(bool)> callback) {
  // Only whole unlocks: partial progress has no Java method to go to.
  if (progress != 100.0) {
    // Anything but exactly 100 is refused, 99.9 included. This callback runs before ReportProgress
    // returns, while the answer to an unlock arrives later on the main thread.
    if (callback) callback(false);
    return;
  }
  SocialJava::CallStatic(METHOD_UNLOCK_ACHIEVEMENT, achievementID, MainThreadCallback(std::move(callback)));
}

void GkSocialGPGS::LoadAchievementList(std::function<void(std::optional<GkAchievementList>)> callback) {
  if (!callback) return;
  // Both achievement loads below go through this one request and convert its list, so a change to
  // the decoding reaches both.
  SocialJava::CallStatic(
      METHOD_LOAD_ACHIEVEMENTS,
      MainThreadCallback(std::function<void(const std::string&)>(
          [callback = std::move(callback)](const std::string& json) { callback(DecodeAchievementAnswer(json)); })));
}

void GkSocialGPGS::LoadAchievementDescriptions(
    std::function<void(std::optional<engine::AchievementDescriptionList>)> callback) {
  if (!callback) return;
  LoadAchievementList([callback = std::move(callback)](std::optional<GkAchievementList> list) {
    // A missing list is passed on as none, so the caller can tell it from an empty one.
    if (!list) return callback(std::nullopt);
    callback(engine::AchievementDescriptionList(list->begin(), list->end()));
  });
}

void GkSocialGPGS::LoadAchievements(std::function<void(std::optional<engine::AchievementList>)> callback) {
  if (!callback) return;
  LoadAchievementList([callback = std::move(callback)](std::optional<GkAchievementList> list) {
    if (!list) return callback(std::nullopt);
    // Copies the entries into the interface's list type in the order of the answer.
    callback(engine::AchievementList(list->begin(), list->end()));
  });
}

void GkSocialGPGS::ShowAchievementsUI() { SocialJava::CallStatic(METHOD_SHOW_ACHIEVEMENTS_UI); }

std::shared_ptr<engine::ILeaderboard> GkSocialGPGS::CreateLeaderboard() {
  // The board has to be owned by a shared_ptr from the start, because it inherits
  // enable_shared_from_this. Its id stays empty until the caller sets one.
  auto board = std::make_shared<GkLeaderboardGPGS>();
  board->LeaderboardType = leaderboardConfig.leaderboardType;
  board->SetTimeScope(leaderboardConfig.timeScope);
  return board;
}

void GkSocialGPGS::ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) {
  // The result says only whether the submission succeeded; no score held on this side is changed.
  SocialJava::CallStatic(METHOD_SUBMIT_SCORE, score, board, MainThreadCallback(std::move(callback)));
}

void GkSocialGPGS::LoadScores(const std::string& leaderboardID, GkLeaderboardType leaderboardType,
                              engine::TimeScope timeScope, std::int32_t rowCount,
                              std::function<void(std::optional<engine::ScoreList>)> callback) {
  if (!callback) return;
  SocialJava::CallStatic(METHOD_LOAD_SCORES, leaderboardID, static_cast<std::int32_t>(leaderboardType),
                         static_cast<std::int32_t>(ToTimeSpan(timeScope)), rowCount,
                         MainThreadCallback(std::function<void(const std::string&)>(
                             [callback = std::move(callback), leaderboardType, leaderboardID](const std::string& json) {
                               // The type travels with the request because it decides the shape
                               // expected in the answer: one object for CurrentPlayer, a list for
                               // the others. The id is kept too, since the decoder needs it along
                               // with the text.
                               callback(DecodeScoreAnswer(json, leaderboardType, leaderboardID));
                             })));
}

void GkSocialGPGS::LoadScores(const std::string& leaderboardID,
                              std::function<void(std::optional<engine::ScoreList>)> callback) {
  // Reads the configuration at the time of the call, so a later change affects the next load by
  // id, while boards already created keep the type and period they were given.
  LoadScores(leaderboardID, leaderboardConfig.leaderboardType, leaderboardConfig.timeScope, leaderboardConfig.rowCount,
             std::move(callback));
}

void GkSocialGPGS::LoadScores(engine::ILeaderboard& board, std::function<void(bool)> callback) {
  // The board runs its own load, so its own type and period apply and not the configuration's. Any
  // ILeaderboard works here, not just those made by CreateLeaderboard.
  board.LoadScores(std::move(callback));
}

bool GkSocialGPGS::GetLoading(const engine::ILeaderboard& board) { return board.loading(); }

void GkSocialGPGS::ShowLeaderboardUI() { SocialJava::CallStatic(METHOD_SHOW_LEADERBOARD_UI); }

void GkSocialGPGS::LoadUsers(const std::vector<std::string>&,
                             std::function<void(std::optional<engine::UserProfileList>)>) {}
void GkSocialGPGS::Authenticate(engine::ILocalUser&, std::function<void(bool)>) {}
void GkSocialGPGS::Authenticate(engine::ILocalUser&, std::function<void(bool, std::string)>) {}
void GkSocialGPGS::LoadFriends(engine::ILocalUser&, std::function<void(bool)>) {}

}  // namespace platform
