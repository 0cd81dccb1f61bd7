/*
 * Checks how leaderboards load their scores from Java, how the JSON answers are decoded and how a
 * score is reported. A board first requests a page of rows and, if it gets some, the player's own
 * entry; only then does it report and stop loading. The recorder keeps each request, and the tests
 * answer it through the callback at argument 4, after the board id, type, time span and row count.
 * The decoding cases call DecodeScoreAnswer directly, without a board.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/social/gk_social_gpgs.h"
#include "platform/social/social_fixture.h"

namespace {

using platform::GkLeaderboardGPGS;
using platform::GkLeaderboardType;
using platform::GkSocialGPGS;
using platform::JavaValue;

constexpr const char* kLoad = GkSocialGPGS::METHOD_LOAD_SCORES;
// A page is a JSON array, while an own entry is a single object. The own entry below repeats the
// second row of this page, so the player "me" appears in both answers.
constexpr const char* kPage = R"([{"score":90,"timestampMillis":1000,"displayScore":"90","playerId":"p1","rank":1},
                                   {"score":70,"timestampMillis":2000,"displayScore":"70","playerId":"me","rank":2}])";
constexpr const char* kMine = R"({"score":70,"timestampMillis":2000,"displayScore":"70","playerId":"me","rank":2})";

class GkLeaderboardTest : public pinata_testing::SocialTest {
 protected:
  std::shared_ptr<GkLeaderboardGPGS> Board(GkLeaderboardType type) {
    auto board = std::make_shared<GkLeaderboardGPGS>();
    board->LeaderboardType = type;
    board->SetId("best_level");
    board->SetTimeScope(engine::TimeScope::Week);
    return board;
  }
  // The (type, time span, row count) of the n-th load request.
  std::tuple<JavaValue, JavaValue, JavaValue> Request(std::size_t n) const {
    auto calls = java->CallsTo(kLoad);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and the next line returns before the index could run past the end.
    EXPECT_GT(calls.size(), n);
    if (calls.size() <= n) return {};
    EXPECT_EQ(calls[n].args[0], JavaValue(std::string("best_level")));
    return {calls[n].args[1], calls[n].args[2], calls[n].args[3]};
  }
};

TEST_F(GkLeaderboardTest, PeriodsAreSentAsTimeSpansAndUnknownOnesAsAllTime) {
  auto social = GkSocialGPGS::Instance();
  // Each pair is a time scope and the span sent for it. The scopes 5 and -1 lie outside the known
  // ones and are sent as 2, the same as scope 2.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
  for (auto [scope, span] : cases) {
    // Clearing the calls on each round keeps the check for exactly one request valid.
    java->ClearCalls();
    social->leaderboardConfig.timeScope = static_cast<engine::TimeScope>(scope);
    social->LoadScores("best_level", [](auto) {});
    auto calls = java->CallsTo(kLoad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[2], JavaValue(std::int32_t{span})) << "time scope " << scope;
    EXPECT_EQ(calls[0].args[3], JavaValue(std::int32_t{25}));
  }
  java->ClearCalls();
  social->LoadScores("best_level", nullptr);
  EXPECT_EQ(CountOf(kLoad), 0u) << "a load without a callback asks nothing";
}

TEST_F(GkLeaderboardTest, APageLoadAsksForThePlayersOwnEntryBeforeReporting) {
  auto board = Board(GkLeaderboardType::Top);
  std::optional<bool> reported;
  board->LoadScores([&](bool ok) { reported = ok; });
  EXPECT_TRUE(board->loading());
  // Top goes out as type 2 and Week as span 1, with 25 rows asked for.
  EXPECT_EQ(Request(0),
            std::make_tuple(JavaValue(std::int32_t{2}), JavaValue(std::int32_t{1}), JavaValue(std::int32_t{25})));
  ReplyAndDeliver(kLoad, 4, {std::string(kPage)});
  // The page alone does not finish the load: the board stays in loading and has already sent its
  // second request.
  EXPECT_FALSE(reported.has_value());
  EXPECT_TRUE(board->loading());
  ASSERT_EQ(CountOf(kLoad), 2u);
  // The request for the own entry uses type 0 and a row count of -1 but keeps the board's time
  // span.
  EXPECT_EQ(Request(1),
            std::make_tuple(JavaValue(std::int32_t{0}), JavaValue(std::int32_t{1}), JavaValue(std::int32_t{-1})));
  ReplyAndDeliver(kLoad, 4, {std::string(kMine)});
  EXPECT_EQ(reported, true);
  EXPECT_FALSE(board->loading());
  // The second answer leaves the two rows of the page alone and is stored apart, as the local
  // user's score.
  ASSERT_EQ(board->scores().size(), 2u);
  EXPECT_EQ(board->scores()[0]->userID(), "p1");
  EXPECT_EQ(board->scores()[1]->value(), 70);
  ASSERT_NE(board->localUserScore(), nullptr);
  EXPECT_EQ(board->localUserScore()->userID(), "me");
  EXPECT_EQ(board->localUserScore()->rank(), 2);
  EXPECT_EQ(board->localUserScore()->leaderboardID(), "best_level");
}

TEST_F(GkLeaderboardTest, AnEmptyPageReportsFalseWithoutASecondRequest) {
  // An empty array and an empty text end the load in the same way. A new board for each answer
  // keeps the first round from affecting the second.
  for (const char* answer : {"[]", ""}) {
    java->ClearCalls();
    auto board = Board(GkLeaderboardType::Centered);
    std::optional<bool> reported;
    board->LoadScores([&](bool ok) { reported = ok; });
    ReplyAndDeliver(kLoad, 4, {std::string(answer)});
    EXPECT_EQ(reported, false) << "answer '" << answer << "'";
    EXPECT_FALSE(board->loading());
    EXPECT_EQ(CountOf(kLoad), 1u);
  }
}

TEST_F(GkLeaderboardTest, APlayerWithoutAnOwnEntryReportsFalseAndKeepsThePage) {
  auto board = Board(GkLeaderboardType::Top);
  std::optional<bool> reported;
  board->LoadScores([&](bool ok) { reported = ok; });
  ReplyAndDeliver(kLoad, 4, {std::string(kPage)});
  // The empty answer means there is no own entry. The load then reports false, although the two
  // rows already received stay on the board.
  ReplyAndDeliver(kLoad, 4, {std::string()});
  EXPECT_EQ(reported, false);
  EXPECT_FALSE(board->loading());
  EXPECT_EQ(board->scores().size(), 2u);
  EXPECT_EQ(board->localUserScore(), nullptr);

  // Without a loaded page the own entry never counts.
  auto fresh = Board(GkLeaderboardType::Top);
  // The first half left false in here, which would satisfy the check below even if the callback
  // did not run.
  reported.reset();
  fresh->LoadLocalUserScore([&](bool ok) { reported = ok; });
  ReplyAndDeliver(kLoad, 4, {std::string(kMine)});
  EXPECT_EQ(reported, false);
}

TEST_F(GkLeaderboardTest, ACurrentPlayerBoardReportsAfterOneRequest) {
  // For this type the own entry is itself the content of the board, so a single object fills the
  // row list and no second request follows.
  auto board = Board(GkLeaderboardType::CurrentPlayer);
  std::optional<bool> reported;
  board->LoadScores([&](bool ok) { reported = ok; });
  ReplyAndDeliver(kLoad, 4, {std::string(kMine)});
  EXPECT_EQ(reported, true);
  EXPECT_EQ(CountOf(kLoad), 1u);
  ASSERT_EQ(board->scores().size(), 1u);
  EXPECT_EQ(board->scores()[0]->formattedValue(), "70");
}

TEST_F(GkLeaderboardTest, AnswersForABoardThatIsGoneAreDropped) {
  auto board = Board(GkLeaderboardType::Top);
  int reports = 0;
  board->LoadScores([&](bool) { ++reports; });
  // The callback is taken from the request while the board exists and is answered after the board
  // is gone, as happens when Java replies late. A page with rows would otherwise set off the
  // request for the own entry, so the count of 1 shows that nothing was processed.
  auto callback = CallbackOf(kLoad, 4);
  board.reset();
  Reply(callback, {std::string(kPage)});
  Step();
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(CountOf(kLoad), 1u);
}

struct DecodeCase {
  const char* name;
  GkLeaderboardType type;
  std::string text;
  // No list and an empty list are different results: an empty text gives none, while an unusable
  // one gives a list of size 0.
  std::optional<std::size_t> count;  // none: no list
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ScoreAnswerTest : public pinata_testing::SocialTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ScoreAnswerTest, DecodesOrFallsBackToTheEmptyAnswer) {
  const DecodeCase& c = GetParam();
  auto list = platform::DecodeScoreAnswer(c.text, c.type, "b");
  // Stopping here when the two disagree makes it valid to read the expected count below whenever a
  // list came back.
  ASSERT_EQ(list.has_value(), c.count.has_value());
  if (list) {
    EXPECT_EQ(list->size(), *c.count);
  }
}

// The JSON has to fit the board type: an array for Top and Centered, an object for CurrentPlayer.
// The wrong shape gives 0 rows even when each entry is valid. One field of the wrong kind also
// leaves the list empty, whereas fields that are missing take defaults and the row is kept.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScoreAnswerTest,
    ::testing::Values(DecodeCase{"EmptyTextIsNoList", GkLeaderboardType::Top, "", std::nullopt},
                      DecodeCase{"Page", GkLeaderboardType::Top, kPage, 2},
                      DecodeCase{"OwnEntry", GkLeaderboardType::CurrentPlayer, kMine, 1},
                      DecodeCase{"ListForOwnEntry", GkLeaderboardType::CurrentPlayer, kPage, 0},
                      DecodeCase{"ObjectForPage", GkLeaderboardType::Centered, kMine, 0},
                      DecodeCase{"WrongFieldKind", GkLeaderboardType::Top, R"([{"score":"ninety"}])", 0},
                      DecodeCase{"NotJson", GkLeaderboardType::Top, "[{", 0},
                      DecodeCase{"TooDeep", GkLeaderboardType::Top, std::string(200, '[') + std::string(200, ']'), 0},
                      DecodeCase{"MissingFieldsDefault", GkLeaderboardType::Top, R"([{"score":5}])", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GkLeaderboardTest, NativeScoresKeepTheir64BitValuesAndDates) {
  // The score is 2^53 + 1, which a double cannot hold; read through one, it would come back as
  // 9007199254740992. The rank of 5000000000 is beyond 32 bits as well.
  auto list = platform::DecodeScoreAnswer(
      R"({"score":9007199254740993,"timestampMillis":1767225600000,"displayScore":"9P","playerId":"me","rank":5000000000})",
      GkLeaderboardType::CurrentPlayer, "b");
  ASSERT_TRUE(list && list->size() == 1u);
  const auto& s = *list->front();
  EXPECT_EQ(s.value(), 9007199254740993LL);
  EXPECT_EQ(s.date(), engine::DateTime::FromYmd(2026, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc));
  EXPECT_EQ(s.rank(), std::numeric_limits<std::int32_t>::max()) << "a rank past 32 bits stops at the top";
  platform::GkNativeScore n;
  n.score = 3;
  n.playerId = "p";
  EXPECT_EQ(n.ToString(), "[GkNativeScore] score = 3, timestampMillis = 0, displayScore = , playerId = p, rank = 0");
}

TEST_F(GkLeaderboardTest, ReportingAScoreSendsItsValueAndBoardAndPassesTheResultBack) {
  platform::GkNativeScore n;
  // The value is larger than 32 bits can hold, so the check on argument 0 also proves that it is
  // sent as a 64-bit integer.
  n.score = 1234567890123LL;
  platform::GkScoreGPGS score(n, "best_level");
  std::optional<bool> reported;
  score.ReportScore([&](bool ok) { reported = ok; });
  auto calls = java->CallsTo(GkSocialGPGS::METHOD_SUBMIT_SCORE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], JavaValue(std::int64_t{1234567890123LL}));
  EXPECT_EQ(calls[0].args[1], JavaValue(std::string("best_level")));
  // The callback is argument 2 of the submit call, behind the value and the board id.
  ReplyAndDeliver(GkSocialGPGS::METHOD_SUBMIT_SCORE, 2, {true});
  EXPECT_EQ(reported, true);
}

TEST_F(GkLeaderboardTest, NewBoardsTakeTheConfiguredTypeAndPeriodAndUnsupportedMembersThrow) {
  auto social = GkSocialGPGS::Instance();
  // The configuration is set before CreateLeaderboard, and the new board has to show the same type
  // and period without any setter being called on it.
  social->leaderboardConfig.leaderboardType = GkLeaderboardType::Centered;
  social->leaderboardConfig.timeScope = engine::TimeScope::Today;
  auto made = std::dynamic_pointer_cast<GkLeaderboardGPGS>(social->CreateLeaderboard());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->LeaderboardType, GkLeaderboardType::Centered);
  EXPECT_EQ(made->timeScope(), engine::TimeScope::Today);
  EXPECT_EQ(made->title(), "Default");
  // This equals the row count of 25 seen in the page requests above.
  EXPECT_EQ(made->maxRange(), 25u);
  // The cast to void drops the result on purpose, since only the exception matters here.
  EXPECT_THROW((void)made->range(), engine::NotImplementedError);
  EXPECT_THROW((void)made->userScope(), engine::NotImplementedError);
  EXPECT_THROW(made->SetUserFilter({"a"}), engine::NotImplementedError);
}

}  // namespace
