/*
 * Pins down the small helpers for text, time spans, paths, random picks, curves, transforms and
 * arrays, largely through tables of input and expected output. The tables hold the edge cases:
 * empty text, negative values, ties in rounding, missing parts. Tests that need scene objects, the
 * log, the assets folder or random numbers run on a runtime fixture; the others call the helpers
 * directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/application.h"
#include "foundation/utils/extensions.h"
#include "foundation/utils/format.h"
#include "foundation/utils/path_utils.h"
#include "foundation/utils/stack_randomizer.h"
#include "foundation/utils/string_extension.h"
#include "foundation/utils/time_span.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

using TextCase = std::pair<std::string, std::string>;

class ShortNumberForm : public ::testing::TestWithParam<TextCase> {};
TEST_P(ShortNumberForm, CutsEveryRunOfDigits) {
  EXPECT_EQ(StringExtension::GetShortNumberForm(GetParam().first), GetParam().second);
}
// One decimal is kept and the rest cut, so 1999 gives 1.9k and not 2k. A zero decimal is dropped
// (1034 gives 1k), as is any decimal after three leading digits (123456 gives 123k). M is the
// largest unit, hence 1000M. Text around the digits stays as it is.
INSTANTIATE_TEST_SUITE_P(Table, ShortNumberForm,
                         ::testing::Values(TextCase{"999", "999"}, TextCase{"1000", "1k"}, TextCase{"1234", "1.2k"},
                                           TextCase{"1999", "1.9k"}, TextCase{"1034", "1k"}, TextCase{"12345", "12.3k"},
                                           TextCase{"12045", "12k"}, TextCase{"123456", "123k"},
                                           TextCase{"1034567", "1M"}, TextCase{"1234567", "1.2M"},
                                           TextCase{"12345678", "12.3M"}, TextCase{"123456789", "123M"},
                                           TextCase{"1000000000", "1000M"}, TextCase{"-1500", "-1.5k"},
                                           TextCase{"Score 12345 / 1500", "Score 12.3k / 1.5k"}, TextCase{"", ""}));

class SnakeCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(SnakeCase, SplitsBeforeEveryCapitalButTheFirst) {
  EXPECT_EQ(StringExtension::PascalToSnakeCase(GetParam().first), GetParam().second);
}
// Each capital after the first character starts a new word, so a run of capitals is split letter
// by letter: ABCDef becomes a_b_c_def.
INSTANTIATE_TEST_SUITE_P(Table, SnakeCase,
                         ::testing::Values(TextCase{"PascalToSnakeCase", "pascal_to_snake_case"},
                                           TextCase{"ABCDef", "a_b_c_def"}, TextCase{"", ""}, TextCase{"A", "a"},
                                           TextCase{"already_snake", "already_snake"},
                                           TextCase{"camelCase", "camel_case"}));

TEST(StringExtensionTest, RemovesOnlyTheNamedCharacters) {
  const std::string s = "a b\tc\r\nd\x01";
  // Only the space goes here; tab and line ends stay. The newline variant below removes only \n
  // and keeps \r.
  EXPECT_EQ(StringExtension::RemoveCharsWhiteSpace(s), "ab\tc\r\nd\x01");
  EXPECT_EQ(StringExtension::RemoveCharsNewline(s), "a b\tc\rd\x01");
  // Tab, \r and \x01 are removed, but \n is deliberately kept.
  EXPECT_EQ(StringExtension::RemoveCharsControl(s), "a bc\nd");
  // Bytes of 0x80 and above belong to multi-byte UTF-8 characters and must pass untouched, even
  // where char is signed and they compare as negative.
  EXPECT_EQ(StringExtension::RemoveCharsControl("\xe4\xbd\xa0\xe5\xa5\xbd"), "\xe4\xbd\xa0\xe5\xa5\xbd");
}

struct SpanCase {
  TimeSpan span;
  const char* hhmmss;
  const char* hhmm;
  const char* mmss;
};
class TimeSpanTexts : public ::testing::TestWithParam<SpanCase> {};
TEST_P(TimeSpanTexts, ShowTheComponentsWithTwoDigits) {
  EXPECT_EQ(TimeSpanExtension::ToHHMMSS(GetParam().span), GetParam().hhmmss);
  EXPECT_EQ(TimeSpanExtension::ToHHMM(GetParam().span), GetParam().hhmm);
  EXPECT_EQ(TimeSpanExtension::ToMMSS(GetParam().span), GetParam().mmss);
}
// The texts show components, not totals: 25 hours appear as 01, while 2 h 125 min carries over to
// 04:05. Smaller units are cut, so 00:59:59 is 00:59 in hours and minutes. Negative spans and
// those under a second show as zero.
INSTANTIATE_TEST_SUITE_P(Table, TimeSpanTexts,
                         ::testing::Values(SpanCase{TimeSpan(25, 3, 4), "01:03:04", "01:03", "03:04"},
                                           SpanCase{TimeSpan(0, 59, 59), "00:59:59", "00:59", "59:59"},
                                           SpanCase{TimeSpan(2, 125, 0), "04:05:00", "04:05", "05:00"},
                                           SpanCase{TimeSpan(0, 0, 0), "00:00:00", "00:00", "00:00"},
                                           SpanCase{TimeSpan(0, 0, -5), "00:00:00", "00:00", "00:00"},
                                           SpanCase{TimeSpan(1), "00:00:00", "00:00", "00:00"}));

TEST(TimeSpanTest, BetweenTwoMomentsAndBack) {
  auto a = engine::DateTime::FromYmd(2026, 3, 1, 23, 0, 0);
  auto b = engine::DateTime::FromYmd(2026, 3, 2, 1, 30, 15);
  TimeSpan d = TimeSpan::Between(a, b);
  EXPECT_EQ(d, TimeSpan(2, 30, 15));
  EXPECT_DOUBLE_EQ(d.TotalMinutes(), 150.25);
  EXPECT_EQ((a + d).ticks, b.ticks);
  // The span is -2:30:15, and its hour component is cut toward zero, giving -2 and not -3.
  EXPECT_EQ(TimeSpan::Between(b, a).Hours(), -2);
}

struct FormatCase {
  std::string got, expected;
};
TEST(FormatTest, NumberedHolesAndTwoDigitFields) {
  // D2 pads to two digits but never shortens (123 stays), and the sign is not counted (-05).
  // Floats print in their shortest form, so 10.0f gives 10. Doubled braces give literal ones, and
  // a hole without an argument, {2}, stays in the text.
  for (auto& [got, expected] : std::vector<FormatCase>{
           {Format("{0}/{1}", "a", "b"), "a/b"},
           {Format("{1}{0}", 1, 2), "21"},
           {Format("{0:D2}:{1:D2}", 5, 123), "05:123"},
           {Format("{0:D2}", -5), "-05"},
           {Format("{0} {1}", 0.5f, 0.1f), "0.5 0.1"},
           {Format("{0}% {1}", 10.0f, 1500.0), "10% 1500"},
           {Format("{{{0}}} {2}", 7), "{7} {2}"},
       })
    EXPECT_EQ(got, expected);
}

// ---- paths -------------------------------------------------------------------------

class RemoveLastPathComponent : public ::testing::TestWithParam<TextCase> {};
TEST_P(RemoveLastPathComponent, KeepsWhatIsBeforeTheLastSlash) {
  EXPECT_EQ(PathUtils::RemoveLastPathComponent(GetParam().first), GetParam().second);
}
// A trailing slash does not count as a separator of its own: a/b/ loses b as well and gives a.
// Without a parent part the result is empty.
INSTANTIATE_TEST_SUITE_P(Table, RemoveLastPathComponent,
                         ::testing::Values(TextCase{"a/b/c", "a/b"}, TextCase{"a/b/", "a"}, TextCase{"name", ""},
                                           TextCase{"/a", ""}, TextCase{"a", ""}, TextCase{"", ""},
                                           TextCase{"ab/", ""}));

class RemovePathExtention : public ::testing::TestWithParam<TextCase> {};
TEST_P(RemovePathExtention, DropsTheLastExtensionWithItsDot) {
  EXPECT_EQ(PathUtils::RemovePathExtention(GetParam().first), GetParam().second);
}
// A name without a dot gives an empty string, not the name itself, so callers cannot use the
// result unchecked. Only the last extension goes: a.tar.gz gives a.tar.
INSTANTIATE_TEST_SUITE_P(Table, RemovePathExtention,
                         ::testing::Values(TextCase{"icon.png", "icon"}, TextCase{"a.tar.gz", "a.tar"},
                                           TextCase{"icon", ""}, TextCase{".hidden", ""}));

class PathUtilsTest : public pinata_testing::RuntimeTest {};
TEST_F(PathUtilsTest, StreamingAssetFilesLiveInTheAssetsFolder) {
  std::string root = engine::Application::AssetsPath().string();
  EXPECT_EQ(PathUtils::GetDataRoot(), root);
  EXPECT_EQ(PathUtils::GetStreamingAssetsPNG("splash/a"), root + "/splash/a.png");
  EXPECT_EQ(PathUtils::GetStreamingAssetsFile("keys"), root + "/keys");
  EXPECT_EQ(PathUtils::AppendWWWFilePrefix("/x"), "file:///x");
  // Adding the prefix twice must not double it, so a path that already has it comes back
  // unchanged.
  EXPECT_EQ(PathUtils::AppendWWWFilePrefix("file:///x"), "file:///x");
  EXPECT_EQ(PathUtils::AppendWWWJARPrefix("file:///x"), "jar:file:///x");
  EXPECT_EQ(PathUtils::ShellString("a b"), "\"a b\"");
}

// ---- random picks ------------------------------------------------------------------

class StackRandomizerTest : public pinata_testing::RuntimeTest {};

TEST_F(StackRandomizerTest, ASizeAtLeastTheCountCyclesThroughAllValuesInOneOrder) {
  // The requested size of 5 is limited to count - 1 = 2. With the last 2 of 3 values barred, a
  // single candidate remains for each pick, so the first three picks fix the order for good.
  StackRandomizer r(3, 5);
  EXPECT_EQ(r.StackSize(), 2);
  // Braced initialisers are evaluated left to right, so first holds the picks in the order drawn.
  std::vector<int> first{r.GetRandomIndex(), r.GetRandomIndex(), r.GetRandomIndex()};
  EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0, 1, 2}));
  for (int round = 0; round < 5; ++round)
    for (int v : first) EXPECT_EQ(r.GetRandomIndex(), v);
}

TEST_F(StackRandomizerTest, TheLastPicksNeverComeBackTooSoon) {
  // Values start at 10 and there are 6 of them, 10 to 15; the last 3 picks are barred, which
  // leaves 3 candidates each time.
  StackRandomizer r(10, 6, 3);
  std::vector<int> picks;
  for (int i = 0; i < 200; ++i) picks.push_back(r.GetRandomIndex());
  for (std::size_t i = 0; i < picks.size(); ++i) {
    EXPECT_GE(picks[i], 10);
    EXPECT_LT(picks[i], 16);
    // The test back <= i keeps the unsigned index i - back from wrapping on the first picks.
    for (std::size_t back = 1; back <= 3 && back <= i; ++back) EXPECT_NE(picks[i], picks[i - back]);
  }
}

// ---- extensions --------------------------------------------------------------------

struct RoundCase {
  float x, step, expected;
};
class RoundTo : public ::testing::TestWithParam<RoundCase> {};
TEST_P(RoundTo, GoesToTheNearestMultipleAndHalvesToEven) {
  EXPECT_FLOAT_EQ(AnimationCurveExtention::RoundTo(GetParam().x, GetParam().step), GetParam().expected);
}
// x / step is rounded and multiplied back: 0.74 / 0.5 = 1.48 goes to 1 and gives 0.5. Ties go to
// the even multiple: 2.5 gives 2, 3.5 gives 4, and 0.75 / 0.5 = 1.5 goes to 2 and gives 1.
INSTANTIATE_TEST_SUITE_P(Table, RoundTo,
                         ::testing::Values(RoundCase{2.5f, 1.0f, 2.0f}, RoundCase{3.5f, 1.0f, 4.0f},
                                           RoundCase{0.26f, 0.5f, 0.5f}, RoundCase{0.74f, 0.5f, 0.5f},
                                           RoundCase{-2.5f, 1.0f, -2.0f}, RoundCase{0.75f, 0.5f, 1.0f}));

TEST(CurveExtensionTest, RoundEdgesMovesAndRoundsOnlyTheEndKeys) {
  engine::AnimationCurve c{{0.1f, 0.26f, 0, 0}, {0.5f, 0.33f, 0, 0}, {0.9f, 0.8f, 0, 0}};
  // The first key moves from time 0.1 to 0 and the last from 0.9 to 1. Their values 0.26 and 0.8
  // round to 0.5 and 1, while 0.33 in the middle stays.
  AnimationCurveExtention::RoundEdges(c, 0.0f, 1.0f, 0.5f);
  ASSERT_EQ(c.Length(), 3);
  EXPECT_EQ(c.Keys()[0].time, 0.0f);
  EXPECT_EQ(c.Keys()[0].value, 0.5f);
  EXPECT_EQ(c.Keys()[1].value, 0.33f);
  EXPECT_EQ(c.Keys()[2].time, 1.0f);
  EXPECT_EQ(c.Keys()[2].value, 1.0f);
}

class ExtensionsTest : public pinata_testing::RuntimeTest {
 protected:
  ExtensionsTest() { Rt().SetDebugBuild(true); }
};

TEST_F(ExtensionsTest, FullTransformNameListsTheAncestorsFromTheRoot) {
  auto* a = engine::GameObject::Create("Arena");
  auto* b = engine::GameObject::Create("Pinata");
  b->GetTransform()->SetParent(a->GetTransform());
  EXPECT_EQ(TransformExtension::FullTransformName(*b->GetTransform()), "/Arena/Pinata");
  // Sets y = 3 in world space while the parent is at the origin. Moving the parent up by 1 then
  // carries the child to 4.
  TransformExtension::SetGlobalPositionY(*b->GetTransform(), 3.0f);
  a->GetTransform()->SetPosition({1, 1, 0});
  EXPECT_FLOAT_EQ(b->GetTransform()->Position().y, 4.0f);
}

TEST_F(ExtensionsTest, ArrayEqualSkipsPositionsWhoseFirstElementIsGone) {
  auto* x = engine::GameObject::Create("x");
  auto* y = engine::GameObject::Create("y");
  auto* z = engine::GameObject::Create("z");
  std::vector<engine::Ref<engine::GameObject>> a{x, y}, b{x, z};
  EXPECT_FALSE(ArrayExtention::ArrayEqual(a, b));
  engine::DestroyImmediate(y);
  // Position 1 differed as y against z. With y destroyed, that position of a is skipped and only x
  // is compared. The skip does not excuse unequal lengths, as the next line shows.
  EXPECT_TRUE(ArrayExtention::ArrayEqual(a, b));
  EXPECT_FALSE(ArrayExtention::ArrayEqual(a, {x}));
  EXPECT_TRUE(ArrayExtention::ArrayContains(b, engine::Ref<engine::GameObject>(z)));
}

TEST_F(ExtensionsTest, ListsAsArraysAndQueues) {
  std::vector<int> v{1, 2, 3};
  // The difference goes both ways: first what only the left list has, then what only the right one
  // has.
  EXPECT_EQ(ArrayExtention::Diff(v, {2, 3, 4, 5}), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(ArrayExtention::FirstObject(std::vector<int>{}), 0);
  // With true, a longer list is good enough and comes back unchanged. A list that is too short, or
  // with false one of any other length, is replaced by a zeroed list; the old values are not
  // carried over.
  EXPECT_EQ(ArrayExtention::EnsureLength(v, 2, true), v);
  EXPECT_EQ(ArrayExtention::EnsureLength(v, 4, true), std::vector<int>(4));
  EXPECT_EQ(ArrayExtention::EnsureLength(v, 2, false), std::vector<int>(2));

  // Index 3 equals the size and is one past the end: it is logged and v stays {1, 2, 3}.
  ArrayHelper::DeleteArrayElement(v, 3);
  EXPECT_TRUE(log.Contains("invalid index in DeleteArrayElement: 3"));
  ArrayHelper::DeleteArrayElement(v, 0);
  // Appends a default element, so {2, 3} becomes {2, 3, 0}.
  ArrayHelper::AddArrayElement(v);
  EXPECT_EQ(v, (std::vector<int>{2, 3, 0}));

  ListQueueExtension::Enqueue(v, 9);
  // Takes from the front of {2, 3, 0, 9}. Peek then reads the 3 without removing it, which leaves
  // three elements.
  EXPECT_EQ(ListQueueExtension::Dequeue(v), 2);
  EXPECT_EQ(ListQueueExtension::Peek(v), 3);
  EXPECT_EQ(v.size(), 3u);
}

}  // namespace
}  // namespace foundation
