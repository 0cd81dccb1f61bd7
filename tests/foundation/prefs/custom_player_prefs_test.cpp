/*
 * Checks the typed preferences: what each kind is stored as, what comes back when a key is absent
 * or unreadable, and when values reach the disk. Bools are kept as the integers 0 and 1,
 * date-times as the decimal text of a 64-bit number, and objects as JSON text. That lets a test
 * write one kind and read the raw entry as another. The last argument of the setters asks for an
 * immediate save; the on-disk tests at the end compare both settings.
 */
#include "foundation/prefs/custom_player_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "engine/prefs/preference_storage.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// An hour in ticks, the unit of DateTime.
constexpr std::int64_t kHour = 3600 * DateTime::TicksPerSecond;

// The gap between the values shows that JSON holds the enumerator's number, 7 for Star, and not
// its position.
enum class Shape : std::int32_t { Circle = 0, Star = 7 };

struct Part {
  Shape Kind = Shape::Circle;
  bool On = false;
  // Lists the members once for both writing and reading, under the names used in the JSON and in
  // its order. A member left out here would be neither stored nor restored.
  template <class V>
  void Fields(V& v) {
    v("Kind", Kind);
    v("On", On);
  }
  bool operator==(const Part&) const = default;
};

struct Record {
  // The initialisers double as the values for members that are missing from the stored text.
  std::uint32_t Count = 0;
  std::string Name;
  float Scale = 0.0f;
  std::vector<Part> Parts;
  template <class V>
  void Fields(V& v) {
    v("Count", Count);
    v("Name", Name);
    v("Scale", Scale);
    v("Parts", Parts);
  }
  bool operator==(const Record&) const = default;
};

class CustomPlayerPrefsTest : public pinata_testing::RuntimeTest {};

TEST_F(CustomPlayerPrefsTest, AbsentKeysGiveTheDefaults) {
  EXPECT_FALSE(CustomPlayerPrefs::GetBool("none"));
  EXPECT_TRUE(CustomPlayerPrefs::GetBool("none", true));
  EXPECT_EQ(CustomPlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("none", 42), 42);
  EXPECT_EQ(CustomPlayerPrefs::GetFloat("none"), 0.0f);
  EXPECT_EQ(CustomPlayerPrefs::GetString("none"), "");
  EXPECT_EQ(CustomPlayerPrefs::GetString("none", "x"), "x");
  EXPECT_EQ(CustomPlayerPrefs::GetDateTime("none").ticks, 0);
  EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<Record>("none").has_value());
  EXPECT_FALSE(CustomPlayerPrefs::HasKey("none"));
}

// A stored 2 reads as false even with a default of true: the default is for absent keys, and any
// present integer other than 1 is false.
TEST_F(CustomPlayerPrefsTest, OnlyTheStoredOneIsTrue) {
  CustomPlayerPrefs::SetBool("b", false, false);
  EXPECT_FALSE(CustomPlayerPrefs::GetBool("b", true));
  EXPECT_EQ(CustomPlayerPrefs::GetInt("b", 9), 0);
  CustomPlayerPrefs::SetBool("b", true, false);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("b"), 1);
  CustomPlayerPrefs::SetInt("b", 2, false);
  EXPECT_FALSE(CustomPlayerPrefs::GetBool("b", true));
}

// Nothing is converted between kinds, so the text "5" is no integer and the caller's default comes
// back. The key still counts as present.
TEST_F(CustomPlayerPrefsTest, AKeyOfAnotherKindReadsAsAbsent) {
  CustomPlayerPrefs::SetString("k", "5", false);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("k", 9), 9);
  EXPECT_TRUE(CustomPlayerPrefs::GetBool("k", true));
  EXPECT_EQ(CustomPlayerPrefs::GetFloat("k", 1.5f), 1.5f);
  CustomPlayerPrefs::SetFloat("f", 2.5f, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("f", "d"), "d");
  EXPECT_EQ(CustomPlayerPrefs::GetDateTime("f", DateTime{77}).ticks, 77);
  EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<Record>("f").has_value());
  EXPECT_TRUE(CustomPlayerPrefs::HasKey("f"));
}

// ---- date-time binary form -----------------------------------------------------------

struct BinaryCase {
  const char* name;
  DateTime value;
  std::int64_t offsetSeconds;  // zone when writing
  std::int64_t stored;         // the binary form
};

// Noon leaves room for the zone shifts of a few hours without changing the day.
const std::int64_t kNoon = DateTime::FromYmd(2026, 1, 1, 12).ticks;
// The low 62 bits, which hold the ticks. The two bits above them hold the kind.
const std::int64_t kMask62 = (std::int64_t{1} << 62) - 1;

// Unspecified sets no kind bit, UTC sets bit 62 and local sets bit 63, written as INT64_MIN. Only
// local times are shifted to UTC first: noon at +3h is stored as 09:00 and noon at -5h as 17:00.
// The first two cases run at +3h as well, to show that the zone leaves them alone.
std::vector<BinaryCase> BinaryCases() {
  return {
      {"Unspecified", {kNoon, DateTimeKind::Unspecified}, 3 * 3600, kNoon},
      {"Utc", {kNoon, DateTimeKind::Utc}, 3 * 3600, kNoon | (std::int64_t{1} << 62)},
      {"LocalEast", {kNoon, DateTimeKind::Local}, 3 * 3600, (kNoon - 3 * kHour) | INT64_MIN},
      {"LocalWest", {kNoon, DateTimeKind::Local}, -5 * 3600, (kNoon + 5 * kHour) | INT64_MIN},
      // The UTC instant of 01:00 local at +3h is before the minimum: 2^62 is added.
      {"LocalBeforeTheMinimum", {kHour, DateTimeKind::Local}, 3 * 3600,
       (((std::int64_t{1} << 62) - 2 * kHour) & kMask62) | INT64_MIN},
  };
}

// RuntimeTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DateTimeBinaryTest : public pinata_testing::RuntimeTest,
                           public ::testing::WithParamInterface<BinaryCase> {};

// The zone is the same for writing and reading, so a local time comes back with the very same
// ticks.
TEST_P(DateTimeBinaryTest, StoresTheBinaryFormAndReadsTheSameInstant) {
  const BinaryCase& c = GetParam();
  Clock().SetOffsetSeconds(c.offsetSeconds);
  CustomPlayerPrefs::SetDateTime("d", c.value, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("d"), std::to_string(c.stored));
  DateTime back = CustomPlayerPrefs::GetDateTime("d");
  EXPECT_EQ(back.ticks, c.value.ticks);
  EXPECT_EQ(back.kind, c.value.kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DateTimeBinaryTest, ::testing::ValuesIn(BinaryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomPlayerPrefsTest, LocalTimeReadInAnotherZoneIsTheSameInstant) {
  Clock().SetOffsetSeconds(3 * 3600);
  DateTime written = DateTime::Now();
  // Compared to the tick with the time read back, so the test clock must stand still between this
  // reading and the one before.
  const std::int64_t instant = DateTime::UtcNow().ticks;
  CustomPlayerPrefs::SetDateTime("d", written, false);
  EXPECT_LT(std::stoll(CustomPlayerPrefs::GetString("d")), 0);  // bit 63: local

  Clock().SetOffsetSeconds(-5 * 3600);  // the player flew west
  DateTime read = CustomPlayerPrefs::GetDateTime("d");
  EXPECT_EQ(read.kind, DateTimeKind::Local);
  // From +3h to -5h the local reading falls by 8 hours: 15:00 in the first zone is 12:00 UTC and
  // 07:00 in the second.
  EXPECT_EQ(read.ticks, written.ticks - 8 * kHour);
  EXPECT_EQ(read.ToUniversalTime().ticks, instant);
}

// The whole text has to be a number: trailing letters, a leading space and a value beyond 64 bits
// all give the fallback. An empty text does so as well, but without a log line.
TEST_F(CustomPlayerPrefsTest, UnreadableDateTimeTextReadsAsAbsentAndIsLogged) {
  const DateTime fallback{12345, DateTimeKind::Utc};
  for (const char* text : {"12abc", "", " 5", "99999999999999999999", "-1" /* both kind bits */}) {
    // Cleared on each round, so a line left by an earlier text cannot satisfy the check.
    log.Clear();
    CustomPlayerPrefs::SetString("d", text, false);
    EXPECT_EQ(CustomPlayerPrefs::GetDateTime("d", fallback).ticks, 12345) << text;
    EXPECT_EQ(log.Contains("CustomPlayerPrefs: key 'd'"), std::string(text) != "") << text;
  }
}

// ---- objects -------------------------------------------------------------------------

TEST_F(CustomPlayerPrefsTest, ObjectsAreCompactJsonInDeclarationOrder) {
  // The count is the largest 32-bit unsigned value, which would turn negative if it went through a
  // signed 32-bit integer. The empty braces give a part with its default members.
  Record r{4294967295u, "a\"b", 0.5f, {{Shape::Star, true}, {}}};
  CustomPlayerPrefs::SetObjectValue("r", r, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("r"),
            R"({"Count":4294967295,"Name":"a\"b","Scale":0.5,"Parts":[{"Kind":7,"On":true},{"Kind":0,"On":false}]})");
  EXPECT_EQ(CustomPlayerPrefs::GetObjectValue<Record>("r"), r);
}

TEST_F(CustomPlayerPrefsTest, ReadingIgnoresOrderAndUnknownMembersAndFillsMissingOnes) {
  CustomPlayerPrefs::SetString("r", R"({"Parts":[{"On":true}],"Extra":{"x":[1,2]},"Count":3})", false);
  auto r = CustomPlayerPrefs::GetObjectValue<Record>("r");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (Record{3, "", 0.0f, {{Shape::Circle, true}}}));
}

TEST_F(CustomPlayerPrefsTest, NoObjectSurvivesARoundTrip) {
  CustomPlayerPrefs::SetObjectValue("r", Record{}, false);
  // The type is spelled out because it cannot be deduced from nullopt. Storing no object
  // overwrites the earlier record with an empty text and keeps the key, so GetString returns that
  // text and not its default.
  CustomPlayerPrefs::SetObjectValue<Record>("r", std::nullopt, false);
  EXPECT_TRUE(CustomPlayerPrefs::HasKey("r"));
  EXPECT_EQ(CustomPlayerPrefs::GetString("r", "x"), "");
  EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<Record>("r").has_value());
}

// One bad member rejects the whole record, even deep inside a part. 4294967296 is one more than
// the count can hold, 1e39 is beyond the range of a float, and -1 does not fit an unsigned member.
// The last text nests 200 arrays.
TEST_F(CustomPlayerPrefsTest, UnreadableObjectTextReadsAsAbsentAndIsLogged) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  for (const std::string& text : {std::string("{\"Count\":"), std::string("[1,2]"), std::string("{\"Count\":-1}"),
                                  std::string("{\"Count\":4294967296}"), std::string("{\"Parts\":[{\"On\":1}]}"),
                                  std::string("{\"Name\":5}"), std::string("{\"Scale\":1e39}"),
                                  std::string("{\"Scale\":-1e300}"), deep}) {
    log.Clear();
    CustomPlayerPrefs::SetString("r", text, false);
    EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<Record>("r").has_value()) << text;
    EXPECT_TRUE(log.Contains("CustomPlayerPrefs: key 'r'")) << text;
    EXPECT_EQ(CustomPlayerPrefs::GetString("r"), text) << "the entry itself is left alone";
  }
}

// ---- flushing ------------------------------------------------------------------------

class CustomPlayerPrefsOnDiskTest : public ::testing::Test {
 protected:
  CustomPlayerPrefsOnDiskTest() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/pinata-cpp-XXXXXX";
    dir = mkdtemp(pattern);
    engine::RuntimeOptions o = pinata_testing::TestOptions();
    o.dataDir = dir;
    rt = std::make_unique<engine::Runtime>(std::move(o));
  }
  ~CustomPlayerPrefsOnDiskTest() override {
    // The runtime must be gone before its folder is removed. Members are destroyed only after this
    // body, so it is released by hand.
    rt.reset();
    std::filesystem::remove_all(dir);
  }
  // What a fresh start would read from disk now.
  engine::PreferenceStorage OnDisk() const { return engine::PreferenceStorage(dir / engine::PreferenceStorage::kFileName); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> rt;
};

// The unsaved write is visible in memory only, until the second call saves the whole store and not
// just its own key. TryGetInt tells the stored 0 of "Sound" from an absent key.
TEST_F(CustomPlayerPrefsOnDiskTest, ImmediateSaveFlushesEveryEarlierWriteToo) {
  CustomPlayerPrefs::SetInt("later", 1, false);
  EXPECT_FALSE(OnDisk().HasKey("later"));
  CustomPlayerPrefs::SetBool("Sound", false, true);
  auto disk = OnDisk();
  EXPECT_EQ(disk.TryGetInt("later"), 1);
  EXPECT_EQ(disk.TryGetInt("Sound"), 0);
}

// Deletions take no save argument and are flushed at once. The entry "b" shows that DeleteKey
// removes one key only, before DeleteAll empties the file.
TEST_F(CustomPlayerPrefsOnDiskTest, DeletionsAreOnDiskWhenTheyReturn) {
  CustomPlayerPrefs::SetInt("a", 1, false);
  CustomPlayerPrefs::SetInt("b", 2, true);
  CustomPlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(OnDisk().HasKey("a"));
  EXPECT_TRUE(OnDisk().HasKey("b"));
  CustomPlayerPrefs::DeleteAll();
  EXPECT_EQ(OnDisk().Count(), 0u);
  EXPECT_FALSE(CustomPlayerPrefs::HasKey("b"));
}

}  // namespace
}  // namespace foundation
