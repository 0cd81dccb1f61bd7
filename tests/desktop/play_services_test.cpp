#include "desktop/play_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/gk_android_callback.h"
#include "platform/register.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"
#include "testing/runtime_fixture.h"
#include "testing/temp_dir.h"

namespace {

using desktop::PlayServices;
using engine::DateTime;
using engine::DateTimeKind;
using platform::GkLeaderboardGPGS;
using platform::GkLeaderboardType;
using platform::GkSavedGamesGPGS;
using platform::GkSocialGPGS;

// Must be a board of the default catalog, since a report to an unknown board is refused.
constexpr const char* kBoard = "best_level";

// Noon UTC unless told otherwise; the hour lets a test put two scores on one day in a known order.
DateTime Day(int month, int day, int hour = 12) {
  return DateTime::FromYmd(2026, month, day, hour, 0, 0, DateTimeKind::Utc);
}

desktop::PlayServicesOptions Options(bool memory, bool signIn = true, std::string name = {}) {
  desktop::PlayServicesOptions o;
  o.useMemory = memory;
  o.signInAllowed = signIn;
  o.playerName = std::move(name);
  return o;
}

// The game's side (play-services managers) against the real stand-in on a file.
class PlayServicesTest : public pinata_testing::RuntimeTest {
 protected:
  PlayServicesTest() { platform::RegisterPlatformTypes(); }

  std::shared_ptr<PlayServices> Install(desktop::PlayServicesOptions options = {}) {
    if (options.file.empty() && !options.useMemory) options.file = dir.path / PlayServices::kFileName;
    if (options.playerName.empty()) options.playerName = "Tester";
    auto java = std::make_shared<desktop::DesktopJava>();
    auto services = PlayServices::Create(options);
    services->Attach(*java);
    platform::JavaBridge::Install(java);
    GkSocialGPGS::Activate();
    current = services;
    return services;
  }
  // Lets the stand-in answer and the answers reach the main thread until `done`.
  bool Await(const std::function<bool()>& done) {
    for (int i = 0; i < 50; ++i) {
      if (done()) return true;
      if (auto s = current.lock()) {
        EXPECT_TRUE(s->WaitForIdle(10000));
      }
      Step();
    }
    return done();
  }
  bool SignIn() {
    // Empty means no answer yet, which is different from an answer of false; a missing answer
    // fails the expectation and returns false.
    std::optional<bool> result;
    engine::Social::localUser().Authenticate([&](bool ok) { result = ok; });
    EXPECT_TRUE(Await([&] { return result.has_value(); }));
    return result.value_or(false);
  }
  bool Report(std::int64_t score, DateTime when, const std::string& board = kBoard) {
    // The clock is set first because it dates the score. It stays there afterwards, so pages
    // loaded next cover that same day and week.
    Clock().SetUtc(when);
    std::optional<bool> result;
    engine::Social::ReportScore(score, board, [&](bool ok) { result = ok; });
    EXPECT_TRUE(Await([&] { return result.has_value(); }));
    return result.value_or(false);
  }
  struct Page {
    bool ok = false;
    std::vector<std::pair<std::int64_t, std::int32_t>> rows;  // value, rank
    std::optional<std::pair<std::int64_t, std::int32_t>> own;
  };
  Page Load(GkLeaderboardType type, engine::TimeScope scope, std::uint32_t rows = 25) {
    auto board = std::make_shared<GkLeaderboardGPGS>();
    board->LeaderboardType = type;
    board->SetId(kBoard);
    board->SetTimeScope(scope);
    board->SetMaxRange(rows);
    std::optional<bool> result;
    board->LoadScores([&](bool ok) { result = ok; });
    EXPECT_TRUE(Await([&] { return result.has_value(); }));
    Page p;
    p.ok = result.value_or(false);
    for (const auto& s : board->scores()) p.rows.emplace_back(s->value(), s->rank());
    // Stays empty when the board returns no score for the signed-in player.
    if (auto own = board->localUserScore()) p.own = std::make_pair(own->value(), own->rank());
    return p;
  }
  // An empty result means that the load was refused; a service without achievements would give an
  // empty list instead.
  std::optional<engine::AchievementList> Achievements() {
    std::optional<engine::AchievementList> list;
    bool answered = false;
    engine::Social::LoadAchievements([&](auto l) {
      list = std::move(l);
      answered = true;
    });
    EXPECT_TRUE(Await([&] { return answered; }));
    return list;
  }
  bool Unlock(const std::string& id) {
    std::optional<bool> result;
    engine::Social::ReportProgress(id, 100.0, [&](bool ok) { result = ok; });
    EXPECT_TRUE(Await([&] { return result.has_value(); }));
    return result.value_or(false);
  }
  bool InitialiseSavedGames() {
    std::optional<bool> loaded;
    // Subscribed before the start so the event cannot be missed, and unsubscribed before returning
    // because the handler writes to a local variable.
    auto token = GkSavedGamesGPGS::OnProgressLoad().Subscribe([&](bool ok) { loaded = ok; });
    GkSavedGamesGPGS::Initialize();
    EXPECT_TRUE(Await([&] { return loaded.has_value(); }));
    GkSavedGamesGPGS::OnProgressLoad().Unsubscribe(token);
    return loaded.value_or(false);
  }

  pinata_testing::TempDir dir{"play-services"};
  std::weak_ptr<PlayServices> current;
};

TEST_F(PlayServicesTest, ScoresOnDifferentDaysFillTheirWindowsAndEverythingSurvivesAKilledProcess) {
  // A rival on the same file: best 20 last week, 15 this week.
  {
    // The rival is closed at the end of this block, before the fork, so the child does not inherit
    // its open file or a copy without its thread.
    auto options = Options(false, true, "Rival");
    options.file = dir.path / PlayServices::kFileName;
    auto rival = PlayServices::Create(options);
    // Ticks are 100 ns, so dividing by 10,000 gives milliseconds since the Unix epoch.
    auto at = [](DateTime t) { return (t.ticks - DateTime::UnixEpochTicks) / 10'000; };
    ASSERT_TRUE(rival->Seed({{kBoard, rival->PlayerId(), 20, at(Day(1, 1))},     // Thursday of the week before
                             {kBoard, rival->PlayerId(), 15, at(Day(1, 6))}}));  // Tuesday
  }

  // The child cannot fail the parent's test directly, so it writes a marker for each finished step
  // into this pipe.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The game plays, reports, unlocks and saves; then the process is killed outright.
    close(pipeFds[0]);
    auto say = [&](const char* what) { (void)!write(pipeFds[1], what, std::strlen(what)); };
    auto services = Install();
    if (!SignIn()) say("no-sign-in;");
    // Thursday of the week before, then Monday and Wednesday of the current week. The marker is
    // written only if all three reports succeed.
    if (Report(12, Day(1, 1)) && Report(7, Day(1, 5)) && Report(9, Day(1, 7))) say("reported;");
    if (Unlock("first_break")) say("unlocked;");
    std::optional<bool> saved;
    auto token = GkSavedGamesGPGS::OnProgressSaved().Subscribe([&](bool ok) { saved = ok; });
    if (InitialiseSavedGames()) {
      // The two values are set with false and then true, and a single saved event is awaited for
      // both.
      GkSavedGamesGPGS::SetInt("level", 12, false);
      GkSavedGamesGPGS::SetString("PlayerData", R"({"Level":12,"Coins":300})", true);
      if (Await([&] { return saved.has_value(); }) && *saved) say("saved;");
    }
    GkSavedGamesGPGS::OnProgressSaved().Unsubscribe(token);
    close(pipeFds[1]);
    // SIGKILL cannot be caught, so no destructor or late flush runs: what the parent reads back
    // must already be in the file.
    raise(SIGKILL);
    _exit(1);
  }
  // The parent must close its own write end, or the read loop below would never see the end of the
  // pipe.
  close(pipeFds[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells the intended kill from an ordinary exit or a crash by another signal.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(said, "reported;unlocked;saved;");

  // A new process on the same file, on Wednesday 7 January.
  Clock().SetUtc(Day(1, 7, 18));
  auto services = Install();
  ASSERT_TRUE(SignIn());
  EXPECT_EQ(engine::Social::localUser().userName(), "Tester");
  EXPECT_EQ(engine::Social::localUser().id(), services->PlayerId());

  Page weekly = Load(GkLeaderboardType::Top, engine::TimeScope::Week);
  EXPECT_TRUE(weekly.ok);
  // Only 5 to 7 January count: the rival's 15 and the better of the player's 7 and 9. The 20 and
  // 12 belong to the week before.
  EXPECT_EQ(weekly.rows, (std::vector<std::pair<std::int64_t, std::int32_t>>{{15, 1}, {9, 2}}));
  EXPECT_EQ(weekly.own, std::make_pair(std::int64_t{9}, 2));
  Page allTime = Load(GkLeaderboardType::Top, engine::TimeScope::AllTime);
  EXPECT_EQ(allTime.rows, (std::vector<std::pair<std::int64_t, std::int32_t>>{{20, 1}, {12, 2}}));
  EXPECT_EQ(allTime.own, std::make_pair(std::int64_t{12}, 2));
  Page daily = Load(GkLeaderboardType::Centered, engine::TimeScope::Today);
  // The rival's latest score is from the 6th, so the player is alone on the daily page.
  EXPECT_EQ(daily.rows, (std::vector<std::pair<std::int64_t, std::int32_t>>{{9, 1}}));

  auto list = Achievements();
  ASSERT_TRUE(list.has_value());
  int completed = 0;
  for (const auto& a : *list) {
    if (a->completed()) {
      ++completed;
      EXPECT_EQ(a->id(), "first_break");
    }
  }
  EXPECT_EQ(completed, 1);

  ASSERT_TRUE(InitialiseSavedGames());
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("level", 0), 12);
  EXPECT_EQ(GkSavedGamesGPGS::GetString("PlayerData"), R"({"Level":12,"Coins":300})");
}

TEST_F(PlayServicesTest, AnswersComeFromTheStandInsThreadAndReachTheGameOnTheMainThread) {
  Install(Options(true));
  std::thread::id ranOn;
  std::optional<bool> result;
  engine::Social::localUser().Authenticate([&](bool ok) {
    ranOn = std::this_thread::get_id();
    result = ok;
  });
  ASSERT_TRUE(current.lock()->WaitForIdle());
  EXPECT_FALSE(result.has_value()) << "answered, but not yet handed to the main thread";
  Step();
  EXPECT_EQ(result, true);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(PlayServicesTest, WithSocialOffSignInFailsAndNothingIsStored) {
  Install(Options(false, false));
  EXPECT_FALSE(SignIn());
  EXPECT_FALSE(engine::Social::localUser().authenticated());
  EXPECT_FALSE(Report(5, Day(1, 7)));
  EXPECT_FALSE(Unlock("first_break"));
  EXPECT_FALSE(Achievements().has_value());
  EXPECT_FALSE(Load(GkLeaderboardType::Top, engine::TimeScope::AllTime).ok);
  // Called directly because the helper expects a load event.
  GkSavedGamesGPGS::Initialize();
  // A condition that is never true runs all 50 rounds, leaving time for a late answer to show
  // itself.
  Await([] { return false; });
  EXPECT_FALSE(GkSavedGamesGPGS::IsInitialized());
  EXPECT_TRUE(log.Contains("sign-in refused"));
}

TEST_F(PlayServicesTest, ACentredPageSurroundsThePlayerWithConsecutiveRanks) {
  auto services = Install(Options(true));
  // 60 other players with scores 1000, 990, ... on today's date; ties go to the earlier score.
  std::vector<PlayServices::SeedScore> seeds;
  // The seeds are dated 1000 ms before noon, so they are earlier than the player's own report at
  // noon and win the tie.
  const std::int64_t noon = (Day(1, 7).ticks - DateTime::UnixEpochTicks) / 10'000;
  for (int i = 0; i < 60; ++i) seeds.push_back({kBoard, "other-" + std::to_string(i), 1000 - 10 * i, noon - 1000});
  ASSERT_TRUE(services->Seed(seeds));
  ASSERT_TRUE(SignIn());
  // The 30 scores from 1000 down to 710 are better, and the earlier 700 of other-30 is number 31.
  ASSERT_TRUE(Report(700, Day(1, 7)));  // ties with other-30, later: rank 32

  Page centred = Load(GkLeaderboardType::Centered, engine::TimeScope::Today);
  ASSERT_TRUE(centred.ok);
  ASSERT_EQ(centred.rows.size(), 25u);
  EXPECT_EQ(centred.own, std::make_pair(std::int64_t{700}, 32));
  for (std::size_t i = 0; i < centred.rows.size(); ++i)
    EXPECT_EQ(centred.rows[i].second, 20 + static_cast<std::int32_t>(i)) << "row " << i;
  // The page runs from rank 20 to rank 44, which puts the player in its middle row: 20 + 12 = 32.
  EXPECT_EQ(centred.rows[12], std::make_pair(std::int64_t{700}, 32));

  Page top = Load(GkLeaderboardType::Top, engine::TimeScope::Today, 10);
  ASSERT_EQ(top.rows.size(), 10u);
  EXPECT_EQ(top.rows.front(), std::make_pair(std::int64_t{1000}, 1));
  Page tooMany = Load(GkLeaderboardType::Top, engine::TimeScope::Today, 500);
  // There are 61 scores on the board and 500 are asked for, so the page's own limit decides the
  // count.
  EXPECT_EQ(tooMany.rows.size(), static_cast<std::size_t>(PlayServices::kMaxPageRows));

  // A worse score later keeps the best.
  ASSERT_TRUE(Report(100, Day(1, 7, 13)));
  // The rank is unchanged as well, so the worse report altered neither the score nor its place in
  // the tie.
  EXPECT_EQ(Load(GkLeaderboardType::CurrentPlayer, engine::TimeScope::Today).rows,
            (std::vector<std::pair<std::int64_t, std::int32_t>>{{700, 32}}));
}

TEST_F(PlayServicesTest, RefusesWhatTheServiceDoesNotHave) {
  Install(Options(true));
  ASSERT_TRUE(SignIn());
  EXPECT_FALSE(Report(5, Day(1, 7), "no_such_board"));
  EXPECT_FALSE(Unlock("no_such_achievement"));
  EXPECT_FALSE(Unlock("coins_collected")) << "an incremental achievement takes steps";
  EXPECT_TRUE(log.Contains("is incremental"));

  ASSERT_TRUE(InitialiseSavedGames());
  std::optional<bool> saved;
  auto token = GkSavedGamesGPGS::OnProgressSaved().Subscribe([&](bool ok) { saved = ok; });
  // Valid JSON, but an array and not an object. The refusal still arrives as a saved event with
  // false, so the game is not left waiting.
  current.lock()->SaveGameProgress("[1,2,3]");
  Await([&] { return saved.has_value(); });
  EXPECT_EQ(saved, false);
  GkSavedGamesGPGS::OnProgressSaved().Unsubscribe(token);
}

// A catalog of the wrong shape leaves the service without boards or achievements, says so,
// and the stand-in still starts.
TEST_F(PlayServicesTest, ACatalogOfTheWrongShapeGivesAnEmptyServiceWithALogLine) {
  struct Case {
    const char* text;
    std::size_t boards, achievements;
    const char* logged;
  };
  // The last two cases show that each list is judged by itself: a misshapen one comes out empty
  // while the other is still read.
  const Case cases[] = {
      {"[]", 0, 0, "is not a JSON object"},
      {"\"c\"", 0, 0, "is not a JSON object"},
      {"null", 0, 0, "is not a JSON object"},
      {R"({"leaderboards": {"id": {"id": "x"}}, "achievements": [{"id": "a"}]})", 0, 1, "\"leaderboards\" of"},
      {R"({"leaderboards": [{"id": "b"}], "achievements": 7})", 1, 0, "\"achievements\" of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so a line logged by an earlier one cannot satisfy this check.
    log.Clear();
    const auto catalog = dir.path / "catalog.json";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Install reads it.
    std::ofstream(catalog, std::ios::trunc) << c.text;
    desktop::PlayServicesOptions o = Options(true);
    o.catalog = catalog;
    auto services = Install(o);
    EXPECT_EQ(services->Leaderboards().size(), c.boards);
    EXPECT_EQ(services->Achievements().size(), c.achievements);
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

// Answers of a stand-in that the test drives directly, not through the game.
class NotedAnswers final : public platform::JavaProxy {
 public:
  NotedAnswers() : JavaProxy(platform::AndroidJavaProxyCallback::INTERFACE_NAME) {}
  bool Invoke(const std::string&, const platform::JavaArgs& args) override {
    std::lock_guard lock(mutex);
    answers.push_back(args);
    return true;
  }
  std::mutex mutex;
  std::vector<platform::JavaArgs> answers;
};

TEST_F(PlayServicesTest, RanksFollowScoresThatAnotherProcessWritesToTheFile) {
  Clock().SetUtc(Day(1, 7));
  Install();
  ASSERT_TRUE(SignIn());
  ASSERT_TRUE(Report(50, Day(1, 7)));
  EXPECT_EQ(Load(GkLeaderboardType::CurrentPlayer, engine::TimeScope::AllTime).rows,
            (std::vector<std::pair<std::int64_t, std::int32_t>>{{50, 1}}));

  // A second game on the same file (its own connection) beats the score.
  auto options = Options(false, true, "Other");
  options.file = dir.path / PlayServices::kFileName;
  auto other = PlayServices::Create(options);
  auto noted = std::make_shared<NotedAnswers>();
  other->Authenticate(noted);
  other->SubmitScore(80, kBoard, noted);
  ASSERT_TRUE(other->WaitForIdle());
  // Both calls share one proxy, so entry 0 answers the sign-in and entry 1 the score.
  ASSERT_EQ(noted->answers.size(), 2u);
  EXPECT_EQ(noted->answers[1], (platform::JavaArgs{true}));
  // The player reported nothing new, so the rank has to be worked out again from the file: 80 now
  // stands above 50.
  EXPECT_EQ(Load(GkLeaderboardType::CurrentPlayer, engine::TimeScope::AllTime).rows,
            (std::vector<std::pair<std::int64_t, std::int32_t>>{{50, 2}}));
}

TEST_F(PlayServicesTest, CallsStillQueuedWhenTheGameClosesReachTheFile) {
  auto options = Options(false, true, "Closing");
  options.file = dir.path / PlayServices::kFileName;
  auto noted = std::make_shared<NotedAnswers>();
  {
    auto closing = PlayServices::Create(options);
    closing->Authenticate(noted);
    ASSERT_TRUE(closing->WaitForIdle());
    // Nothing waits for these saves. Closing the service must still write them in order, so that
    // round 50 is the last one stored.
    for (int i = 1; i <= 50; ++i) closing->SaveGameProgress(R"({"round":)" + std::to_string(i) + "}");
  }  // gone without waiting for the answers
  auto reopened = PlayServices::Create(options);
  // Set before the load is requested, so its answer has somewhere to go.
  reopened->SetSavedGameCallbacks(nullptr, noted);
  reopened->Authenticate(noted);
  reopened->LoadGameProgress();
  ASSERT_TRUE(reopened->WaitForIdle());
  std::lock_guard lock(noted->mutex);
  ASSERT_FALSE(noted->answers.empty());
  // The sign-in answer is in the same list, so the loaded progress is looked for at the end.
  EXPECT_EQ(noted->answers.back(), (platform::JavaArgs{std::string(R"({"round":50})")}));
}

TEST_F(PlayServicesTest, ADamagedFileIsKeptAsideAndAFreshOneStarts) {
  const auto file = dir.path / PlayServices::kFileName;
  {
    // The inner block closes the stream, so all 8192 bytes are in the file before the service
    // opens it.
    std::ofstream out(file);
    out << std::string(8192, 'x');
  }
  auto services = Install();
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(Report(3, Day(1, 7)));
  // Shows that the service went on with a file and did not fall back to memory.
  EXPECT_TRUE(services->Persistent());
  auto kept = file;
  // Appends to the file name without a separator, so the kept copy lies beside the original.
  kept += ".corrupt-1";
  EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
