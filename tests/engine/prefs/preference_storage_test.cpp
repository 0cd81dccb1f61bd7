#include "engine/prefs/preference_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/pinata-prefs-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

class PreferenceStorageTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path File() const { return dir.path / PreferenceStorage::kFileName; }
};

TEST_F(PreferenceStorageTest, WritesAreVisibleAtOnceAndKindsStaySeparate) {
  PreferenceStorage s(File());
  s.SetInt("n", -7);
  s.SetFloat("f", 0.25f);
  s.SetString("t", "hello");
  EXPECT_EQ(s.TryGetInt("n"), -7);
  EXPECT_EQ(s.TryGetFloat("f"), 0.25f);
  ASSERT_NE(s.TryGetString("t"), nullptr);
  EXPECT_EQ(*s.TryGetString("t"), "hello");
  // Another kind under the key reads as absent, the key itself exists.
  EXPECT_FALSE(s.TryGetFloat("n").has_value());
  EXPECT_FALSE(s.TryGetInt("t").has_value());
  EXPECT_EQ(s.TryGetString("f"), nullptr);
  EXPECT_TRUE(s.HasKey("n"));
  // Overwriting with another kind replaces the entry.
  s.SetString("n", "now text");
  EXPECT_FALSE(s.TryGetInt("n").has_value());
  EXPECT_EQ(s.KindOf("n"), PreferenceStorage::Kind::Text);
}

TEST_F(PreferenceStorageTest, OnlySavedChangesReachTheFile) {
  PreferenceStorage writer(File());
  writer.SetInt("coins", 10);
  ASSERT_TRUE(writer.Save());
  writer.SetInt("coins", 20);  // not saved yet
  {
    PreferenceStorage reader(File());
    EXPECT_EQ(reader.TryGetInt("coins"), 10);
  }
  ASSERT_TRUE(writer.Save());
  PreferenceStorage reader(File());
  EXPECT_EQ(reader.TryGetInt("coins"), 20);
}

TEST_F(PreferenceStorageTest, EveryKindRoundTripsExactlyThroughTheFile) {
  const std::string binaryText("a\0b'\"; DROP TABLE prefs; --", 28);
  {
    PreferenceStorage s(File());
    s.SetInt("min", std::numeric_limits<std::int32_t>::min());
    s.SetInt("max", std::numeric_limits<std::int32_t>::max());
    s.SetFloat("tiny", 1.0e-40f);
    s.SetFloat("nan", std::nanf(""));
    s.SetString("'; DELETE FROM prefs; --", binaryText);
    s.SetString("empty", "");
    ASSERT_TRUE(s.Save());
  }
  PreferenceStorage s(File());
  EXPECT_EQ(s.TryGetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(s.TryGetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(s.TryGetFloat("tiny"), 1.0e-40f);
  ASSERT_TRUE(s.TryGetFloat("nan").has_value());
  EXPECT_TRUE(std::isnan(*s.TryGetFloat("nan")));
  ASSERT_NE(s.TryGetString("'; DELETE FROM prefs; --"), nullptr);
  EXPECT_EQ(*s.TryGetString("'; DELETE FROM prefs; --"), binaryText);
  ASSERT_NE(s.TryGetString("empty"), nullptr);
  EXPECT_EQ(s.Count(), 6u);
}

TEST_F(PreferenceStorageTest, DeletionsAreCommittedLikeWrites) {
  {
    PreferenceStorage s(File());
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    ASSERT_TRUE(s.Save());
    s.DeleteKey("a");
    ASSERT_TRUE(s.Save());
  }
  {
    PreferenceStorage s(File());
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.TryGetInt("b"), 2);
    s.DeleteAll();
    s.SetInt("after", 4);  // written after the wipe, in the same transaction
    ASSERT_TRUE(s.Save());
  }
  PreferenceStorage s(File());
  EXPECT_EQ(s.Count(), 1u);
  EXPECT_EQ(s.TryGetInt("after"), 4);
}

TEST_F(PreferenceStorageTest, DestructionSavesPendingWrites) {
  { PreferenceStorage(File()).SetString("k", "v"); }
  PreferenceStorage s(File());
  ASSERT_NE(s.TryGetString("k"), nullptr);
  EXPECT_EQ(*s.TryGetString("k"), "v");
}

TEST_F(PreferenceStorageTest, RewritingTheSameValueLeavesNothingToSave) {
  PreferenceStorage s(File());
  s.SetInt("k", 5);
  ASSERT_TRUE(s.Save());
  s.SetInt("k", 5);
  EXPECT_FALSE(s.HasUnsavedChanges());
  s.SetFloat("k", 5.0f);  // same number, other kind: a change
  EXPECT_TRUE(s.HasUnsavedChanges());
}

TEST_F(PreferenceStorageTest, DamagedFileIsKeptAsideAndAnEmptyStoreStarts) {
  {
    std::ofstream out(File(), std::ios::binary);
    out << "this is not a database, but it may be somebody's data";
  }
  LogCapture log;
  PreferenceStorage s(File());
  EXPECT_TRUE(s.IsPersistent());
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_TRUE(log.Contains("Prefs:"));
  fs::path kept = File();
  kept += ".corrupt-1";
  EXPECT_TRUE(fs::exists(kept));
  s.SetInt("k", 1);
  EXPECT_TRUE(s.Save());
}

TEST(PreferenceStorageModule, LivesUnderTheRuntimeDataDirAndSavesOnQuit) {
  TempDir dir;
  RuntimeOptions o;
  o.dataDir = dir.path / "nested";
  Runtime rt(std::move(o));
  auto& s = PreferenceStorage::Current();
  EXPECT_EQ(s.File(), dir.path / "nested" / PreferenceStorage::kFileName);
  s.SetInt("Sound", 0);
  rt.NotifyQuit();
  EXPECT_FALSE(s.HasUnsavedChanges());
  PreferenceStorage reader(s.File());
  EXPECT_EQ(reader.TryGetInt("Sound"), 0);
}

TEST(PreferenceStorageModule, EmptyDataDirKeepsEverythingInMemory) {
  Runtime rt;
  auto& s = PreferenceStorage::Current();
  EXPECT_FALSE(s.IsPersistent());
  s.SetInt("k", 3);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.TryGetInt("k"), 3);
}

std::string WriterText(std::int32_t n) {
  return std::string(static_cast<std::size_t>(500 + n % 700), static_cast<char>('a' + n % 26)) + std::to_string(n);
}

// A writer saves in a loop and is killed at random moments; after every kill the store
// must open, pass SQLite's integrity check, and hold the last value the writer reported as
// saved, or a later one, with all keys of that save agreeing.
TEST_F(PreferenceStorageTest, SurvivesBeingKilledAtRandomMoments) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayMicros(0, 25000);
  std::int64_t lastReported = -1;
  constexpr int kKills = 80;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PreferenceStorage s(File());
      std::int32_t n = s.TryGetInt("counter").value_or(0);
      for (;;) {
        ++n;
        s.SetInt("counter", n);
        s.SetString("text", WriterText(n));
        s.SetFloat("half", static_cast<float>(n) / 2.0f);
        if (!s.Save()) _exit(3);
        std::int64_t saved = n;
        if (write(fds[1], &saved, sizeof saved) != sizeof saved) _exit(4);
      }
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
    std::int64_t v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) lastReported = std::max(lastReported, v);
    close(fds[0]);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") << "round " << round;
    sqlite3_finalize(check);
    sqlite3_close(raw);

    PreferenceStorage s(File());
    auto counter = s.TryGetInt("counter");
    if (lastReported < 0 && !counter) continue;  // killed before the first save
    ASSERT_TRUE(counter.has_value()) << "round " << round;
    EXPECT_GE(*counter, lastReported) << "round " << round;
    EXPECT_LE(*counter, lastReported + 1) << "round " << round;  // saved, not yet reported
    const std::string* text = s.TryGetString("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, WriterText(*counter)) << "round " << round;
    EXPECT_EQ(s.TryGetFloat("half"), static_cast<float>(*counter) / 2.0f) << "round " << round;
    if (HasFailure()) return;
    lastReported = *counter;  // durable now, whether or not it was reported
  }
  EXPECT_GT(lastReported, 0) << "the writer never got a save done";
}

}  // namespace
}  // namespace engine
