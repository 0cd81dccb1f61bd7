// The play-services root: sign-in and the local user, and the engine's social platform
// that reaches leaderboards and achievements through the library's Java half.
//   GkSocialGPGS::Activate();                        // the engine's social calls now reach it
//   engine::Social::localUser().Authenticate([](bool ok) { ... });
//   GkSocialGPGS::Instance()->ReportScore(12, "best_level", [](bool ok) { ... });
// Java classes: "com.gkcore.GkSocialGPGS.GkSocialGPGS" and, in the same package,
// "GkLocalUserGPGS". Every callback object goes to Java with delay -1; its body hands the
// answer to the main thread (gk_social_answers.h), so callers' callbacks always run there,
// in a later frame than the call.
// Profiles from Java are outside input: an empty, oversized or unreadable player JSON
// leaves the profile as it was (logged).
// Does not do: friends, user lists or sign-in on the platform object (those do nothing
// and never call back, or fail as not implemented on the local user).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/social/social.h"
#include "foundation/settings_singleton.h"
#include "platform/social/gk_achievement_gpgs.h"
#include "platform/social/gk_leaderboard_gpgs.h"

namespace platform {

enum class GkGooglePermission : std::int32_t { Profile = 0, DriveAppFolder = 1, GamesLite = 2 };

// What the build tooling writes into the Android project for play services (the manifest's
// application id entry). This desktop build has no such tooling; the record is kept so the
// settings asset reads the same everywhere.
struct GkGPGSAndroidSettings {
  bool writeManifestEntry = true;
  void Fields(engine::FieldVisitor& v);
  bool operator==(const GkGPGSAndroidSettings&) const = default;
};

// The library's play-services settings: assets/Resources/GkGPGSSettings.json, else empty.
class GkGPGSSettings : public foundation::SettingsSingleton<GkGPGSSettings> {
  PINATA_TYPE(GkGPGSSettings)
 public:
  std::string appId;
  std::string webClientId;  // OAuth web client id (a public identifier, not a secret)
  GkGPGSAndroidSettings androidSettings;

  [[nodiscard]] static std::string AppId();
  [[nodiscard]] static std::string WebClientId();
  void Fields(engine::FieldVisitor& v) override;
};

// A player's profile as the Java half writes it (members by name).
struct GkNativeUserProfile {
  std::string id;
  std::string name;
  std::string displayName;
  std::string title;
  std::string iconImageUri;
  std::string hiResImageUri;

  [[nodiscard]] std::string ToString() const;
  // Nothing for text that is empty, over the limits, not an object or has members of
  // another kind (logged, except for the empty text).
  [[nodiscard]] static std::optional<GkNativeUserProfile> FromJson(std::string_view text);
};

class GkUserProfileGPGS : public virtual engine::IUserProfile {
 public:
  [[nodiscard]] std::string userName() const override { return profileName; }
  [[nodiscard]] std::string id() const override { return profileId; }
  [[nodiscard]] bool isFriend() const override { return profileIsFriend; }
  // Online state is not tracked: always 0.
  [[nodiscard]] engine::UserState state() const override { return engine::UserState::Online; }
  [[nodiscard]] std::shared_ptr<engine::Texture> image() const override { return nullptr; }

 protected:
  std::string profileId;
  std::string profileName;
  bool profileIsFriend = false;
};

// The signed-in player; one shared instance (GkSocialGPGS::localUser).
class GkLocalUserGPGS final : public GkUserProfileGPGS, public engine::ILocalUser {
 public:
  static constexpr std::string_view kJavaClassName = "GkLocalUserGPGS";
  static constexpr std::string_view kJavaPackageOwner = "GkSocialGPGS";
  static constexpr const char* METHOD_IS_AUTHENTICATED = "GkLocalUserGPGSIsAuthenticated";
  static constexpr const char* METHOD_IS_UNDERAGE = "GkLocalUserGPGSIsUnderage";
  static constexpr const char* METHOD_AUTHENTICATE = "GkLocalUserGPGSAuthenticate";
  static constexpr const char* METHOD_GET_CURRENT_PLAYER_JSON = "GkLocalUserGPGSGetCurrentPlayerJSON";

  // Signs in; after a success the profile is read from Java before `callback` runs.
  void Authenticate(std::function<void(bool)> callback) override;
  // Not implemented (throws engine::NotImplementedError), as friends and LoadFriends.
  void Authenticate(std::function<void(bool, std::string)> callback) override;
  void LoadFriends(std::function<void(bool)> callback) override;
  [[nodiscard]] std::vector<std::shared_ptr<engine::IUserProfile>> friends() const override;
  [[nodiscard]] bool authenticated() const override;
  [[nodiscard]] bool underage() const override;
};

class GkSocialGPGS final : public engine::ISocialPlatform {
 public:
  static constexpr std::string_view kJavaClassName = "GkSocialGPGS";
  static constexpr const char* METHOD_INIT = "GkSocialGPGSInit";
  static constexpr const char* METHOD_SIGN_OUT = "GkSocialGPGSSignOut";
  static constexpr const char* METHOD_GET_SERVER_AUTH_CODE = "GkSocialGPGSGetServerAuthCode";
  static constexpr const char* METHOD_HAS_PERMISSION = "GkSocialGPGSHasPermission";
  static constexpr const char* METHOD_REQUEST_PERMISSION = "GkSocialGPGSRequestPermission";
  static constexpr const char* METHOD_SHOW_ACHIEVEMENTS_UI = "GkSocialGPGSShowAchievementsUI";
  static constexpr const char* METHOD_SHOW_LEADERBOARD_UI = "GkSocialGPGSShowLeaderboardUI";
  static constexpr const char* METHOD_SUBMIT_SCORE = "GkSocialGPGSSubmitScore";
  static constexpr const char* METHOD_LOAD_SCORES = "GkSocialGPGSLoadScores";
  static constexpr const char* METHOD_UNLOCK_ACHIEVEMENT = "GkSocialGPGSUnlockAchievement";
  static constexpr const char* METHOD_LOAD_ACHIEVEMENTS = "GkSocialGPGSLoadAchievements";

  // The shared instance of the current runtime, made on first use.
  [[nodiscard]] static std::shared_ptr<GkSocialGPGS> Instance();
  // Reads the web client id from the settings, makes the instance the engine's active
  // social platform and initialises Java with the id (null when none).
  static std::shared_ptr<GkSocialGPGS> Activate();

  // OAuth web client id; none when the setting is empty.
  std::optional<std::string> webClientId;
  GkLeaderboardConfig leaderboardConfig;

  void SignOut();
  // Empty without calling Java when there is no web client id.
  [[nodiscard]] std::string GetServerAuthCode();
  [[nodiscard]] bool HasPermission(GkGooglePermission permission);
  void RequestPermission(GkGooglePermission permission, std::function<void(bool)> callback);
  [[nodiscard]] bool IsRequestAuthCode() const { return webClientId && !webClientId->empty(); }
  // Steps are not supported: nothing happens and the callback never runs.
  void IncrementAchievement(const std::string& achievementID, std::int32_t steps, std::function<void(bool)> callback);
  // Scores of a board; without a callback nothing is asked. `rowCount` -1 asks for the
  // player's own entry.
  void LoadScores(const std::string& leaderboardID, GkLeaderboardType leaderboardType, engine::TimeScope timeScope,
                  std::int32_t rowCount, std::function<void(std::optional<engine::ScoreList>)> callback);

  // ---- engine::ISocialPlatform ----
  [[nodiscard]] engine::ILocalUser& localUser() override;
  [[nodiscard]] std::shared_ptr<engine::IAchievement> CreateAchievement() override;
  // Only a progress of exactly 100 asks Java to unlock; anything else reports false at once.
  void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) override;
  void LoadAchievementDescriptions(
      std::function<void(std::optional<engine::AchievementDescriptionList>)> callback) override;
  void LoadAchievements(std::function<void(std::optional<engine::AchievementList>)> callback) override;
  void ShowAchievementsUI() override;
  [[nodiscard]] std::shared_ptr<engine::ILeaderboard> CreateLeaderboard() override;
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) override;
  // With the configured type, period and row count.
  void LoadScores(const std::string& leaderboardID,
                  std::function<void(std::optional<engine::ScoreList>)> callback) override;
  void LoadScores(engine::ILeaderboard& board, std::function<void(bool)> callback) override;
  [[nodiscard]] bool GetLoading(const engine::ILeaderboard& board) override;
  void ShowLeaderboardUI() override;
  void LoadUsers(const std::vector<std::string>& userIDs,
                 std::function<void(std::optional<engine::UserProfileList>)> callback) override;
  void Authenticate(engine::ILocalUser& user, std::function<void(bool)> callback) override;
  void Authenticate(engine::ILocalUser& user, std::function<void(bool, std::string)> callback) override;
  void LoadFriends(engine::ILocalUser& user, std::function<void(bool)> callback) override;

 private:
  void LoadAchievementList(std::function<void(std::optional<GkAchievementList>)> callback);
  GkLocalUserGPGS user;
};

}  // namespace platform
