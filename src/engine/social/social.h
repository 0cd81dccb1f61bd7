// The engine's generic social interface: a local user, achievements, leaderboards and
// scores, behind one active social platform that a platform library may replace.
//   engine::Social::SetActive(myPlatform);                 // e.g. the play-services layer
//   engine::Social::localUser().Authenticate([](bool ok) { ... });
//   engine::Social::ReportScore(42, "best_level", [](bool ok) { ... });
// Until a platform is activated the calls reach a platform that has no service: the user
// never signs in, reports fail and loads answer no list (logged once per run).
// Callbacks of the interface run on the main thread. Answers that carry a list pass an
// absent list (std::nullopt) when the service answered nothing, and an empty one when it
// answered an empty page; callers tell the two apart.
// Does not do: any service itself, pictures (profiles and achievements carry no image).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/clock.h"

namespace engine {

class Texture;

// A member of the interface that a platform does not offer.
class NotImplementedError : public std::logic_error {
 public:
  explicit NotImplementedError(const std::string& what) : std::logic_error(what + " is not implemented") {}
};

enum class UserState : std::int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };
// The period of a leaderboard page. Other values may arrive from outside; platforms map them.
enum class TimeScope : std::int32_t { Today = 0, Week = 1, AllTime = 2 };
enum class UserScope : std::int32_t { Global = 0, FriendsOnly = 1 };

// Rows of a leaderboard page: `count` rows from rank `from` (1-based).
struct Range {
  std::int32_t from = 1;
  std::int32_t count = 10;
};

class IUserProfile {
 public:
  virtual ~IUserProfile() = default;
  [[nodiscard]] virtual std::string userName() const = 0;
  [[nodiscard]] virtual std::string id() const = 0;
  [[nodiscard]] virtual bool isFriend() const = 0;
  [[nodiscard]] virtual UserState state() const = 0;
  [[nodiscard]] virtual std::shared_ptr<Texture> image() const = 0;
};

class ILocalUser : public virtual IUserProfile {
 public:
  virtual void Authenticate(std::function<void(bool)> callback) = 0;
  // The text is the service's reason on failure.
  virtual void Authenticate(std::function<void(bool, std::string)> callback) = 0;
  virtual void LoadFriends(std::function<void(bool)> callback) = 0;
  [[nodiscard]] virtual std::vector<std::shared_ptr<IUserProfile>> friends() const = 0;
  [[nodiscard]] virtual bool authenticated() const = 0;
  [[nodiscard]] virtual bool underage() const = 0;
};

class IAchievementDescription {
 public:
  virtual ~IAchievementDescription() = default;
  [[nodiscard]] virtual std::string id() const = 0;
  virtual void SetId(std::string value) = 0;
  [[nodiscard]] virtual std::string title() const = 0;
  [[nodiscard]] virtual std::shared_ptr<Texture> image() const = 0;
  [[nodiscard]] virtual std::string achievedDescription() const = 0;
  [[nodiscard]] virtual std::string unachievedDescription() const = 0;
  [[nodiscard]] virtual bool hidden() const = 0;
  [[nodiscard]] virtual std::int32_t points() const = 0;
};

class IAchievement {
 public:
  virtual ~IAchievement() = default;
  virtual void ReportProgress(std::function<void(bool)> callback) = 0;
  [[nodiscard]] virtual std::string id() const = 0;
  virtual void SetId(std::string value) = 0;
  // 0 to 100.
  [[nodiscard]] virtual double percentCompleted() const = 0;
  virtual void SetPercentCompleted(double value) = 0;
  [[nodiscard]] virtual bool completed() const = 0;
  [[nodiscard]] virtual bool hidden() const = 0;
  [[nodiscard]] virtual DateTime lastReportedDate() const = 0;
};

class IScore {
 public:
  virtual ~IScore() = default;
  virtual void ReportScore(std::function<void(bool)> callback) = 0;
  [[nodiscard]] virtual std::string leaderboardID() const = 0;
  virtual void SetLeaderboardID(std::string value) = 0;
  [[nodiscard]] virtual std::int64_t value() const = 0;
  virtual void SetValue(std::int64_t value) = 0;
  [[nodiscard]] virtual DateTime date() const = 0;
  [[nodiscard]] virtual std::string formattedValue() const = 0;
  [[nodiscard]] virtual std::string userID() const = 0;
  [[nodiscard]] virtual std::int32_t rank() const = 0;
};

using ScoreList = std::vector<std::shared_ptr<IScore>>;
using AchievementList = std::vector<std::shared_ptr<IAchievement>>;
using AchievementDescriptionList = std::vector<std::shared_ptr<IAchievementDescription>>;
using UserProfileList = std::vector<std::shared_ptr<IUserProfile>>;

class ILeaderboard {
 public:
  virtual ~ILeaderboard() = default;
  virtual void SetUserFilter(std::vector<std::string> userIDs) = 0;
  virtual void LoadScores(std::function<void(bool)> callback) = 0;
  [[nodiscard]] virtual bool loading() const = 0;
  [[nodiscard]] virtual std::string id() const = 0;
  virtual void SetId(std::string value) = 0;
  [[nodiscard]] virtual UserScope userScope() const = 0;
  virtual void SetUserScope(UserScope value) = 0;
  [[nodiscard]] virtual Range range() const = 0;
  virtual void SetRange(Range value) = 0;
  [[nodiscard]] virtual TimeScope timeScope() const = 0;
  virtual void SetTimeScope(TimeScope value) = 0;
  // Null until loaded.
  [[nodiscard]] virtual std::shared_ptr<IScore> localUserScore() const = 0;
  [[nodiscard]] virtual std::uint32_t maxRange() const = 0;
  [[nodiscard]] virtual const ScoreList& scores() const = 0;
  [[nodiscard]] virtual std::string title() const = 0;
};

// A social service as the engine knows it; members in the order platforms implement them.
class ISocialPlatform {
 public:
  virtual ~ISocialPlatform() = default;
  [[nodiscard]] virtual ILocalUser& localUser() = 0;
  [[nodiscard]] virtual std::shared_ptr<IAchievement> CreateAchievement() = 0;
  // `progress` in percent.
  virtual void ReportProgress(const std::string& achievementID, double progress,
                              std::function<void(bool)> callback) = 0;
  virtual void LoadAchievementDescriptions(std::function<void(std::optional<AchievementDescriptionList>)> callback) = 0;
  virtual void LoadAchievements(std::function<void(std::optional<AchievementList>)> callback) = 0;
  virtual void ShowAchievementsUI() = 0;
  [[nodiscard]] virtual std::shared_ptr<ILeaderboard> CreateLeaderboard() = 0;
  virtual void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) = 0;
  virtual void LoadScores(const std::string& leaderboardID, std::function<void(std::optional<ScoreList>)> callback) = 0;
  virtual void LoadScores(ILeaderboard& board, std::function<void(bool)> callback) = 0;
  [[nodiscard]] virtual bool GetLoading(const ILeaderboard& board) = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIDs,
                         std::function<void(std::optional<UserProfileList>)> callback) = 0;
  virtual void Authenticate(ILocalUser& user, std::function<void(bool)> callback) = 0;
  virtual void Authenticate(ILocalUser& user, std::function<void(bool, std::string)> callback) = 0;
  virtual void LoadFriends(ILocalUser& user, std::function<void(bool)> callback) = 0;
};

// The active platform of the current runtime, and the generic calls that reach it.
class Social {
 public:
  // The active platform; the service-less one until SetActive. Main thread.
  [[nodiscard]] static ISocialPlatform& Active();
  // Null: back to the service-less platform.
  static void SetActive(std::shared_ptr<ISocialPlatform> platform);
  [[nodiscard]] static bool HasActivePlatform();

  [[nodiscard]] static ILocalUser& localUser() { return Active().localUser(); }
  static void LoadUsers(const std::vector<std::string>& userIDs,
                        std::function<void(std::optional<UserProfileList>)> callback) {
    Active().LoadUsers(userIDs, std::move(callback));
  }
  static void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) {
    Active().ReportProgress(achievementID, progress, std::move(callback));
  }
  static void LoadAchievementDescriptions(std::function<void(std::optional<AchievementDescriptionList>)> callback) {
    Active().LoadAchievementDescriptions(std::move(callback));
  }
  static void LoadAchievements(std::function<void(std::optional<AchievementList>)> callback) {
    Active().LoadAchievements(std::move(callback));
  }
  static void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) {
    Active().ReportScore(score, board, std::move(callback));
  }
  static void LoadScores(const std::string& leaderboardID, std::function<void(std::optional<ScoreList>)> callback) {
    Active().LoadScores(leaderboardID, std::move(callback));
  }
  [[nodiscard]] static std::shared_ptr<ILeaderboard> CreateLeaderboard() { return Active().CreateLeaderboard(); }
  [[nodiscard]] static std::shared_ptr<IAchievement> CreateAchievement() { return Active().CreateAchievement(); }
  static void ShowAchievementsUI() { Active().ShowAchievementsUI(); }
  static void ShowLeaderboardUI() { Active().ShowLeaderboardUI(); }
};

}  // namespace engine
