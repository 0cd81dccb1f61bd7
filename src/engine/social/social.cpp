/*
 * Hands social calls to the platform that is active, or to a built-in one that refuses them when
 * none is set. The active pointer and the fallback sit together in one SocialState, held as a
 * module of the current runtime. Active() chooses between them anew at each call, so a change made
 * through SetActive shows from the next call on. The fallback answers callbacks at once, before
 * the call returns, with false or an absent list.
 */
#include "engine/social/social.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Answers as a build without any social service: nobody signs in, nothing is stored.
class NoSocialPlatform final : public ISocialPlatform, public ILocalUser {
 public:
  // ---- ILocalUser ----
  [[nodiscard]] std::string userName() const override { return {}; }
  [[nodiscard]] std::string id() const override { return {}; }
  [[nodiscard]] bool isFriend() const override { return false; }
  [[nodiscard]] UserState state() const override { return UserState::Offline; }
  [[nodiscard]] std::shared_ptr<Texture> image() const override { return nullptr; }
  void Authenticate(std::function<void(bool)> callback) override {
    Note();
    // The test allows a caller to pass no callback: invoking an empty std::function throws
    // std::bad_function_call.
    if (callback) callback(false);
  }
  void Authenticate(std::function<void(bool, std::string)> callback) override {
    Note();
    if (callback) callback(false, "no social platform");
  }
  void LoadFriends(std::function<void(bool)> callback) override {
    if (callback) callback(false);
  }
  [[nodiscard]] std::vector<std::shared_ptr<IUserProfile>> friends() const override { return {}; }
  [[nodiscard]] bool authenticated() const override { return false; }
  [[nodiscard]] bool underage() const override { return false; }

  // ---- ISocialPlatform ----
  [[nodiscard]] ILocalUser& localUser() override { return *this; }
  // Null, not an inert object, so callers test the result before setting an id or progress on it.
  [[nodiscard]] std::shared_ptr<IAchievement> CreateAchievement() override { return nullptr; }
  void ReportProgress(const std::string&, double, std::function<void(bool)> callback) override {
    Note();
    if (callback) callback(false);
  }
  void LoadAchievementDescriptions(std::function<void(std::optional<AchievementDescriptionList>)> callback) override {
    Note();
    if (callback) callback(std::nullopt);
  }
  void LoadAchievements(std::function<void(std::optional<AchievementList>)> callback) override {
    Note();
    if (callback) callback(std::nullopt);
  }
  void ShowAchievementsUI() override { Note(); }
  [[nodiscard]] std::shared_ptr<ILeaderboard> CreateLeaderboard() override { return nullptr; }
  void ReportScore(std::int64_t, const std::string&, std::function<void(bool)> callback) override {
    Note();
    if (callback) callback(false);
  }
  void LoadScores(const std::string&, std::function<void(std::optional<ScoreList>)> callback) override {
    Note();
    if (callback) callback(std::nullopt);
  }
  void LoadScores(ILeaderboard&, std::function<void(bool)> callback) override {
    Note();
    if (callback) callback(false);
  }
  [[nodiscard]] bool GetLoading(const ILeaderboard&) override { return false; }
  void ShowLeaderboardUI() override { Note(); }
  void LoadUsers(const std::vector<std::string>&,
                 std::function<void(std::optional<UserProfileList>)> callback) override {
    if (callback) callback(std::nullopt);
  }
  void Authenticate(ILocalUser& user, std::function<void(bool)> callback) override {
    // Forwards to the user given, which may not be this object; for the fallback's own local user
    // it ends in the overload above that answers false.
    user.Authenticate(std::move(callback));
  }
  void Authenticate(ILocalUser& user, std::function<void(bool, std::string)> callback) override {
    user.Authenticate(std::move(callback));
  }
  void LoadFriends(ILocalUser& user, std::function<void(bool)> callback) override {
    user.LoadFriends(std::move(callback));
  }

 private:
  void Note() {
    // One flag serves all the calls that note, so the line is logged once per fallback object,
    // whichever call comes first.
    if (noted) return;
    noted = true;
    Log::Info("Social: no social platform is active; sign-in, scores and achievements are unavailable");
  }
  bool noted = false;
};

struct SocialState {
  std::shared_ptr<ISocialPlatform> active;
  // Held by value, so Active() has a platform to return even when nothing was set.
  NoSocialPlatform none;
};

}  // namespace

ISocialPlatform& Social::Active() {
  auto& s = Runtime::Current().Module<SocialState>();
  // The reference is borrowed: SetActive may drop the last owner, so fetch it again instead of
  // keeping it.
  if (s.active) return *s.active;
  return s.none;
}

void Social::SetActive(std::shared_ptr<ISocialPlatform> platform) {
  Runtime::Current().Module<SocialState>().active = std::move(platform);
}

bool Social::HasActivePlatform() { return Runtime::Current().Module<SocialState>().active != nullptr; }

}  // namespace engine
