#include "engine/prefs/preference_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "testing/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferenceStorageTest : public ::testing::Test {
 protected:
  pinata_testing::TempDir dir{"prefs"};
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

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
}

// Files this store must not use as they are: each is kept aside whole and a fresh store
// starts, so nothing of it is lost and nothing of it is misread or written over.
struct DamagedCase {
  const char* name;
  void (*make)(const fs::path& file);
};

class DamagedStoreTest : public PreferenceStorageTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideWholeAndAFreshStoreStarts) {
  GetParam().make(File());
  if (HasFatalFailure()) return;
  const std::string before = ReadBytes(File());
  LogCapture log;
  {
    PreferenceStorage s(File());
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_FALSE(s.SaveFailing());
    EXPECT_EQ(s.Count(), 0u);
    s.SetInt("k", 1);
    EXPECT_TRUE(s.Save());
  }
  EXPECT_TRUE(log.Contains("Prefs: " + File().string() + " was not a readable database"));
  fs::path kept = File();
  kept += ".corrupt-1";
  EXPECT_TRUE(ReadBytes(kept) == before) << "the file kept aside differs from the damaged one";
  PreferenceStorage again(File());
  EXPECT_EQ(again.TryGetInt("k"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStoreTest,
    ::testing::Values(
        DamagedCase{"PrefsTableOfAnotherLayout",
                    [](const fs::path& f) {
                      Exec(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('PlayerData','{}')");
                    }},
        DamagedCase{"KeyIsNotThePrimaryKey",
                    [](const fs::path& f) {
                      Exec(f, "CREATE TABLE prefs(key TEXT, kind INTEGER, value); "
                              "INSERT INTO prefs VALUES('Sound', 0, 1)");
                    }},
        DamagedCase{"HeaderZeroed",
                    [](const fs::path& f) {
                      {
                        PreferenceStorage s(f);
                        s.SetString("PlayerData", std::string(3000, 'x'));
                      }
                      std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                      io.write(std::string(100, '\0').data(), 100);
                    }},
        DamagedCase{"TruncatedInsideItsPages",
                    [](const fs::path& f) {
                      {
                        PreferenceStorage s(f);
                        for (int i = 0; i < 200; ++i) s.SetString("k" + std::to_string(i), std::string(200, 'a'));
                      }
                      fs::resize_file(f, fs::file_size(f) / 2);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row reads, but the pages are damaged: a save into them could leave the next start
// with nothing readable. The file is kept aside whole and its entries carried over, also
// one in the other journal mode (opening for writing would switch it to WAL first).
class DamagedPagesTest : public PreferenceStorageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedPagesTest, WhoseRowsStillReadAreCarriedIntoAFreshFile) {
  {
    PreferenceStorage s(File());
    s.SetString("PlayerData", R"({"Coins":1200})");
    s.SetInt("Sound", 0);
    s.SetFloat("Volume", 0.25f);
  }
  Exec(File(), std::string("PRAGMA journal_mode=") + GetParam());
  {
    // The prefs table's page says its cells start after where they are.
    std::fstream io(File(), std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(4096 + 5);
    io.write("\x0f\xff", 2);
  }
  const std::string before = ReadBytes(File());
  LogCapture log;
  {
    PreferenceStorage s(File());
    EXPECT_FALSE(s.SaveFailing());
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_FALSE(s.HasUnsavedChanges());  // carried over and saved at once
    s.SetInt("Level", 4);
    EXPECT_TRUE(s.Save());
  }
  EXPECT_TRUE(log.Contains("has damaged pages"));
  EXPECT_TRUE(log.Contains("the 3 entries of the damaged file are carried into the fresh one"));
  fs::path kept = File();
  kept += ".corrupt-1";
  EXPECT_TRUE(ReadBytes(kept) == before) << "the file kept aside differs from the damaged one";
  PreferenceStorage again(File());
  EXPECT_EQ(again.Count(), 4u);
  ASSERT_NE(again.TryGetString("PlayerData"), nullptr);
  EXPECT_EQ(*again.TryGetString("PlayerData"), R"({"Coins":1200})");
  EXPECT_EQ(again.TryGetInt("Sound"), 0);
  EXPECT_EQ(again.TryGetFloat("Volume"), 0.25f);
  EXPECT_EQ(again.TryGetInt("Level"), 4);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, DamagedPagesTest, ::testing::Values("WAL", "DELETE"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PreferenceStorageTest, RowsOfAnUnknownFormReadAsAbsentAndKeepTheirBytesUntilWritten) {
  { PreferenceStorage(File()).SetInt("Sound", 1); }
  Exec(File(), "INSERT INTO prefs VALUES('PlayerData', 2, X'7B00FF'), ('Level', 0, 'twelve')");
  {
    PreferenceStorage s(File());
    EXPECT_FALSE(s.HasKey("PlayerData"));
    EXPECT_EQ(s.TryGetUnreadable("PlayerData"), std::string("{\0\xff", 3));
    EXPECT_EQ(s.TryGetUnreadable("Level"), "twelve");
    EXPECT_EQ(s.TryGetUnreadable("Sound"), std::nullopt);
    s.SetString("PlayerData", "{}");
    EXPECT_EQ(s.TryGetUnreadable("PlayerData"), std::nullopt);
  }
  PreferenceStorage s(File());
  ASSERT_NE(s.TryGetString("PlayerData"), nullptr);
  EXPECT_EQ(*s.TryGetString("PlayerData"), "{}");
  EXPECT_EQ(s.TryGetUnreadable("Level"), "twelve");  // never written: still there
}

TEST_F(PreferenceStorageTest, AFolderThatCannotBeMadeKeepsChangesAndSavesThemWhenItCan) {
  fs::path blocker = dir.path / "data";
  { std::ofstream(blocker) << "a file where the data folder should be"; }
  fs::path file = blocker / PreferenceStorage::kFileName;
  LogCapture log;
  PreferenceStorage s(file);
  EXPECT_TRUE(s.SaveFailing());
  s.SetInt("coins", 25);
  for (int retry = 0; retry < 3; ++retry) EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.SaveFailing());
  EXPECT_EQ(s.TryGetInt("coins"), 25);
  EXPECT_EQ(log.Count("Prefs:"), 1) << "a store that cannot save is logged once, not on every retry";

  fs::remove(blocker);
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.SaveFailing());
  PreferenceStorage reader(file);
  EXPECT_EQ(reader.TryGetInt("coins"), 25);
}

// Root writes anything, so a writer that must meet a read-only store runs as "nobody".
TEST_F(PreferenceStorageTest, AStoreThatCannotBeWrittenShowsWhatItHoldsAndSavesOnceItCan) {
  {
    PreferenceStorage s(File());
    s.SetInt("coins", 10);
  }
  const bool root = geteuid() == 0;
  auto writable = [&](bool on) {
    fs::permissions(dir.path, on ? fs::perms::all : (root ? fs::perms(0755) : fs::perms(0555)));
    fs::permissions(File(), on ? fs::perms(0666) : (root ? fs::perms(0644) : fs::perms(0444)));
  };
  writable(false);
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && setuid(65534) != 0) _exit(77);
    PreferenceStorage s(File());
    if (s.TryGetInt("coins") != 10) _exit(10);
    if (!s.SaveFailing()) _exit(11);
    s.SetInt("coins", 20);
    if (s.Save()) _exit(12);
    char c = 1;
    if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(13);
    if (!s.Save() || s.SaveFailing()) _exit(14);
    _exit(0);
  }
  char c = 0;
  bool asked = read(toParent[0], &c, 1) == 1;
  writable(true);
  if (asked) {
    EXPECT_EQ(write(toChild[1], &c, 1), 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as another user here";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "10: stored value not shown, 11: not reported failing, 12: a save "
                                       "claimed success, 14: no save once writable";
  PreferenceStorage reader(File());
  EXPECT_EQ(reader.TryGetInt("coins"), 20);
}

TEST(PreferenceStorageModule, LivesUnderTheRuntimeDataDirAndSavesOnQuit) {
  pinata_testing::TempDir dir{"prefs"};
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

// What the writer tells the test through a pipe, one record per write (atomic on a pipe).
struct WriterNote {
  enum Kind : std::int32_t { Opened, Saving, Saved } kind;
  std::int32_t n;  // Opened: the counter it found; Saving, Saved: the counter of that save
};

// A writer saves in a loop and is killed at random moments; after every kill the store
// must open, pass SQLite's integrity check and hold exactly what the writer's notes allow:
// the last save it finished, or the one it had started when it died, with all keys of that
// save agreeing. Every other round waits for a finished save before the kill, so the
// writer makes progress however slow the machine is; the others may kill it while it opens
// or even before it made the file.
TEST_F(PreferenceStorageTest, SurvivesBeingKilledAtRandomMoments) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayMicros(0, 25000);
  std::optional<std::int32_t> stored;  // the counter the file held after the last round
  constexpr int kKills = 80;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto note = [&](WriterNote::Kind kind, std::int32_t n) {
        WriterNote w{kind, n};
        if (write(fds[1], &w, sizeof w) != sizeof w) _exit(4);
      };
      PreferenceStorage s(File());
      std::int32_t n = s.TryGetInt("counter").value_or(0);
      note(WriterNote::Opened, n);
      for (;;) {
        ++n;
        s.SetInt("counter", n);
        s.SetString("text", WriterText(n));
        s.SetFloat("half", static_cast<float>(n) / 2.0f);
        note(WriterNote::Saving, n);
        if (!s.Save()) _exit(3);
        note(WriterNote::Saved, n);
      }
    }
    close(fds[1]);
    bool opened = false;
    std::optional<std::int32_t> found, saving, saved;
    auto take = [&](const WriterNote& w) {
      if (w.kind == WriterNote::Opened) {
        opened = true;
        found = w.n;
      } else if (w.kind == WriterNote::Saving) {
        saving = w.n;
      } else {
        saved = w.n;
      }
    };
    WriterNote w{};
    if (round % 2 == 1) {
      // Blocks until a save is done, or until the writer is gone (end of the pipe).
      while (!saved && read(fds[0], &w, sizeof w) == sizeof w) take(w);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
    while (read(fds[0], &w, sizeof w) == sizeof w) take(w);
    close(fds[0]);
    SCOPED_TRACE("round " + std::to_string(round));

    if (opened) {
      EXPECT_EQ(*found, stored.value_or(0)) << "the writer did not find the last round's save";
    }
    // The last save that certainly landed, and the one that may have landed.
    std::optional<std::int32_t> landed = saved ? saved : stored;
    std::optional<std::int32_t> maybe;
    if (saving && saving != saved) maybe = saving;
    if (maybe) {
      EXPECT_EQ(*maybe, landed.value_or(0) + 1);
    }

    if (!fs::exists(File())) {
      // Killed before the store made its file: nothing was ever saved.
      EXPECT_FALSE(opened);
      EXPECT_FALSE(stored.has_value());
      continue;
    }
    // Read-write: a writer killed inside a transaction leaves a hot journal, which only a
    // connection that may write can roll back, as the store itself does when it opens.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(raw);

    PreferenceStorage s(File());
    std::optional<std::int32_t> counter = s.TryGetInt("counter");
    if (counter != landed) {
      ASSERT_TRUE(maybe && counter) << "the store lost a finished save or holds one never made";
      ASSERT_EQ(*counter, *maybe);
    }
    if (counter) {
      const std::string* text = s.TryGetString("text");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(*text, WriterText(*counter));
      EXPECT_EQ(s.TryGetFloat("half"), static_cast<float>(*counter) / 2.0f);
    }
    if (HasFailure()) return;
    stored = counter;
  }
  EXPECT_GT(stored.value_or(0), 0) << "the writer never got a save done";
}

}  // namespace
}  // namespace engine
