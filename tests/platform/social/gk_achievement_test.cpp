/*
 * Checks how achievements are reported to Java, how their percentage follows from a native record
 * and how JSON lists of them are decoded. A report or load goes through GkSocialGPGS to the
 * recorder, and ReplyAndDeliver then answers it through the callback argument at the given index.
 * Results are kept in optionals, which separate a callback that has not run from one that reported
 * false or gave no list. The percentage cases work on records alone and need no runtime.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/social/gk_social_gpgs.h"
#include "platform/social/social_fixture.h"

namespace {

using platform::GkAchievementGPGS;
using platform::GkAchievementState;
using platform::GkAchievementType;
using platform::GkNativeAchievement;
using platform::GkSocialGPGS;
using platform::JavaValue;

class GkAchievementTest : public pinata_testing::SocialTest {};

TEST_F(GkAchievementTest, OnlyAWholeUnlockReachesJava) {
  auto social = GkSocialGPGS::Instance();
  std::optional<bool> partial;
  // Anything short of 100 is turned down within the call: the callback gets false before
  // ReportProgress returns, and Java hears nothing.
  social->ReportProgress("first_break", 99.9, [&](bool ok) { partial = ok; });
  EXPECT_EQ(partial, false) << "refused at once";
  EXPECT_EQ(CountOf(GkSocialGPGS::METHOD_UNLOCK_ACHIEVEMENT), 0u);

  std::optional<bool> whole;
  social->ReportProgress("first_break", 100.0, [&](bool ok) { whole = ok; });
  auto calls = java->CallsTo(GkSocialGPGS::METHOD_UNLOCK_ACHIEVEMENT);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], JavaValue(std::string("first_break")));
  // Once Java has been asked, the result must wait for its reply. The 1 below is the position of
  // the callback, after the achievement id at 0.
  EXPECT_FALSE(whole.has_value());
  ReplyAndDeliver(GkSocialGPGS::METHOD_UNLOCK_ACHIEVEMENT, 1, {true});
  EXPECT_EQ(whole, true);
}

struct PercentCase {
  const char* name;
  GkAchievementType type;
  GkAchievementState state;
  std::int32_t current, total;
  double percent;
  bool completed, hidden;
};
// Lets a failed case print its name instead of the raw bytes of the struct.
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }

class AchievementPercentTest : public ::testing::TestWithParam<PercentCase> {};

// The record is filled in completely before the achievement is built from it, so the getters are
// checked against the finished record.
TEST_P(AchievementPercentTest, FollowsTheTypeStateAndSteps) {
  const PercentCase& c = GetParam();
  GkNativeAchievement n;
  n.type = c.type;
  n.state = c.state;
  n.currentSteps = c.current;
  n.totalSteps = c.total;
  GkAchievementGPGS a(n);
  EXPECT_DOUBLE_EQ(a.percentCompleted(), c.percent);
  EXPECT_EQ(a.completed(), c.completed);
  EXPECT_EQ(a.hidden(), c.hidden);
}

// An incremental achievement counts its steps: 3 of 10 gives 30 %, and a total of 0 gives 0 %
// rather than a division by zero. A standard one has no steps here and depends on its state, with
// 100 % when unlocked and 0 % otherwise. Neither Revealed nor Unlocked counts as hidden.
INSTANTIATE_TEST_SUITE_P(Records, AchievementPercentTest,
                         ::testing::Values(PercentCase{"IncrementalThreeOfTen", GkAchievementType::Incremental,
                                                       GkAchievementState::Revealed, 3, 10, 30.0, false, false},
                                           PercentCase{"IncrementalWithoutSteps", GkAchievementType::Incremental,
                                                       GkAchievementState::Revealed, 3, 0, 0.0, false, false},
                                           PercentCase{"RevealedStandard", GkAchievementType::Standart,
                                                       GkAchievementState::Revealed, 0, 0, 0.0, false, false},
                                           PercentCase{"UnlockedStandard", GkAchievementType::Standart,
                                                       GkAchievementState::Unlocked, 0, 0, 100.0, true, false},
                                           PercentCase{"HiddenStandard", GkAchievementType::Standart,
                                                       GkAchievementState::Hidden, 0, 0, 0.0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GkAchievementTest, ListsDecodeInOrderAndServeAsDescriptionsToo) {
  auto social = GkSocialGPGS::Instance();
  // State 0 is read as unlocked and state 2 as hidden. The second entry has no timestamp and the
  // first no steps, so a list with such fields left out still decodes.
  const std::string list = R"([
    {"id":"a1","name":"First break","description":"Break a pinata","xpValue":5000000000,"state":0,"type":0,
     "lastUpdatedTimestamp":1767225600000},
    {"id":"a2","name":"Collector","description":"Own every weapon","xpValue":50,"state":2,"type":1,
     "currentSteps":4,"totalSteps":11}])";
  std::optional<engine::AchievementList> achievements;
  social->LoadAchievements([&](auto l) { achievements = std::move(l); });
  ReplyAndDeliver(GkSocialGPGS::METHOD_LOAD_ACHIEVEMENTS, 0, {list});
  ASSERT_TRUE(achievements && achievements->size() == 2u);
  EXPECT_EQ((*achievements)[0]->id(), "a1");
  EXPECT_TRUE((*achievements)[0]->completed());
  // 1767225600000 is in milliseconds; divided by 1000 it is midnight UTC on 1 January 2026.
  EXPECT_EQ((*achievements)[0]->lastReportedDate(),
            engine::DateTime::FromYmd(2026, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc));
  EXPECT_TRUE((*achievements)[1]->hidden());
  // 4 of 11 steps is about 36.36 %, which has no exact binary form, hence the tolerance.
  EXPECT_NEAR((*achievements)[1]->percentCompleted(), 400.0 / 11.0, 1e-9);

  std::optional<engine::AchievementDescriptionList> descriptions;
  social->LoadAchievementDescriptions([&](auto l) { descriptions = std::move(l); });
  // Descriptions are loaded through the same Java method, so the same list serves both. Its one
  // description text fills the achieved and the unachieved wording.
  ReplyAndDeliver(GkSocialGPGS::METHOD_LOAD_ACHIEVEMENTS, 0, {list});
  ASSERT_TRUE(descriptions && descriptions->size() == 2u);
  const auto& first = *(*descriptions)[0];
  EXPECT_EQ(first.title(), "First break");
  EXPECT_EQ(first.achievedDescription(), "Break a pinata");
  EXPECT_EQ(first.unachievedDescription(), "Break a pinata");
  // The xpValue of 5000000000 does not fit 32 bits and is held at 2147483647 instead of wrapping
  // round.
  EXPECT_EQ(first.points(), std::numeric_limits<std::int32_t>::max());

  // The earlier loads are cleared first, so the count of 0 shows that a load without a callback
  // sends no request.
  java->ClearCalls();
  social->LoadAchievements(nullptr);
  EXPECT_EQ(CountOf(GkSocialGPGS::METHOD_LOAD_ACHIEVEMENTS), 0u);
}

TEST_F(GkAchievementTest, UnreadableListsGiveNoList) {
  // The texts are empty, of the wrong JSON kind, or hold a state or id that cannot be used. The
  // last is a valid empty array padded with 600 KiB of spaces, so only its length speaks against
  // it.
  for (const std::string& text :
       {std::string(), std::string("null"), std::string("{}"), std::string(R"([{"state":7}])"),
        std::string(R"([{"id":1}])"), std::string("[") + std::string(600 * 1024, ' ') + "]"}) {
    // Only the first 20 characters go into the trace, which keeps the padded text out of the
    // failure output.
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_FALSE(platform::DecodeAchievementAnswer(text).has_value());
  }
}

TEST_F(GkAchievementTest, AStandardAchievementReportsItsOwnProgressAndAnIncrementalOneThrows) {
  GkNativeAchievement n;
  n.id = "level_10";
  n.state = GkAchievementState::Revealed;
  GkAchievementGPGS a(n);
  std::optional<bool> reported;
  a.ReportProgress([&](bool ok) { reported = ok; });
  EXPECT_EQ(reported, false) << "0 % is no unlock";
  a.SetPercentCompleted(100.0);
  a.ReportProgress([](bool) {});
  // One unlock in total: the report at 0 % sent none, and the one at 100 % sent this.
  EXPECT_EQ(CountOf(GkSocialGPGS::METHOD_UNLOCK_ACHIEVEMENT), 1u);

  n.type = GkAchievementType::Incremental;
  // A new achievement is built because the type was changed in the record after the first one had
  // been made.
  GkAchievementGPGS incremental(n);
  EXPECT_THROW(incremental.ReportProgress([](bool) {}), engine::NotImplementedError);
  EXPECT_EQ(n.ToString(),
            "[GkNativeAchievement] id=level_10, name=, desc=, xpValue=0, state=Revealed, type=Incremental, "
            "lastUpdatedTimestamp=0, steps=0/0, revealedImageUri=, unlockedImageUri=");
}

}  // namespace
