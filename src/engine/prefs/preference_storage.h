// Persistent preferences: int, float and text entries keyed by text, held in memory and
// committed to one SQLite file under the data folder.
//   auto& prefs = engine::PreferenceStorage::Current();
//   prefs.SetInt("Sound", 1);  prefs.Save();  // one transaction
// Reads and writes touch only the in-memory view, so a write is visible at once; Save()
// commits every change since the last save in one transaction. The storage also saves when
// the application quits (Runtime::OnApplicationQuit), when SaveAtExit() is called, and in
// its destructor, so a normal exit never loses a write.
//
// Durability: the file runs in WAL mode with synchronous=FULL. A Save() that returned true
// has been written and fsync'ed to the write-ahead log, so it survives the process being
// killed (SIGKILL, crash) and also a power cut or kernel panic right after the call. The
// price is one fsync per save: bench/prefs_bench.cpp measured 0.1-0.16 ms per save on the
// development machine against 17 us with synchronous=NORMAL; on a phone's flash an fsync
// takes milliseconds. The game saves at once only on coin, purchase and setting changes,
// never per frame, so it pays that price rarely; NORMAL would let the last payouts and
// purchases roll back on power loss, which players notice. Writes not yet saved are lost
// on a crash (they reach disk with the next save or the normal exit).
//
// A file that is not a readable database, or whose prefs table has another layout, is
// moved aside (".corrupt-N") and logged, and an empty store starts; nothing is deleted.
// A file whose rows all read but whose pages fail SQLite's quick check is moved aside as
// well, and its entries are carried into the fresh file: writing into damaged pages could
// leave every row unreadable at the next start.
// A file that cannot be written (read-only file or folder, full disk) still shows what it
// stores: changes stay in memory, Save() reports false (SaveFailing()), and every later
// Save() tries again and writes every kept change once writing works. Rows of a form this
// store does not write (a BLOB, a text under the int kind) read as absent and stay on disk
// until their key is written; TryGetUnreadable gives their bytes so an owner can keep a
// copy first. With an empty data folder everything stays in memory (tests, runs that keep
// nothing).
// Does not do: threads (main thread only), several processes writing the same file at once
// (the second waits up to two seconds for the lock, then its save fails and is retried at
// the next one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Runtime;

class PreferenceStorage {
 public:
  // The file name under the data folder.
  static constexpr const char* kFileName = "preferences.sqlite3";

  // The runtime module: opens <data dir>/preferences.sqlite3 of Runtime::Current(), or keeps
  // everything in memory when the data dir is empty; saves when the runtime quits.
  PreferenceStorage();
  // What a returned Save() survives. The game runs with PowerLoss; ProcessCrash (WAL with
  // synchronous=NORMAL: no fsync per commit, the last commits may roll back on power loss)
  // exists so the benchmark can show what the fsync costs.
  enum class Durability { ProcessCrash, PowerLoss };

  // A store over a given file (empty path: memory only). Not tied to any runtime.
  explicit PreferenceStorage(const std::filesystem::path& file, Durability durability = Durability::PowerLoss);
  ~PreferenceStorage();
  PreferenceStorage(const PreferenceStorage&) = delete;
  PreferenceStorage& operator=(const PreferenceStorage&) = delete;

  // Runtime::Current().Module<PreferenceStorage>().
  [[nodiscard]] static PreferenceStorage& Current();
  // Saves the current runtime's store if it was ever opened. The app calls this when it
  // quits; quitting through Runtime::NotifyQuit does the same.
  static void SaveAtExit();

  enum class Kind { Int, Float, Text };

  [[nodiscard]] bool HasKey(std::string_view key) const;
  // The kind of the entry, or nothing when absent.
  [[nodiscard]] std::optional<Kind> KindOf(std::string_view key) const;
  // Each Try* gives nothing when the key is absent or holds another kind.
  [[nodiscard]] std::optional<std::int32_t> TryGetInt(std::string_view key) const;
  [[nodiscard]] std::optional<float> TryGetFloat(std::string_view key) const;
  [[nodiscard]] const std::string* TryGetString(std::string_view key) const;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every change since the last save in one transaction. True when the changes are
  // on disk (or there was nothing to commit, or the store lives in memory). On failure the
  // reason is logged (once until a save works again), the in-memory view is kept and the
  // next Save() tries again.
  bool Save();
  // The last save (or the opening) failed and changes wait in memory only.
  [[nodiscard]] bool SaveFailing() const { return saveFailing; }
  // The bytes of a stored row of unknown form under `key` (see above), or nothing.
  [[nodiscard]] std::optional<std::string> TryGetUnreadable(std::string_view key) const;

  [[nodiscard]] bool IsPersistent() const { return db != nullptr; }
  [[nodiscard]] const std::filesystem::path& File() const { return file; }
  [[nodiscard]] bool HasUnsavedChanges() const { return clearAll || !dirty.empty(); }
  [[nodiscard]] std::size_t Count() const { return entries.size(); }
  // Every key, in sorted order (a recording snapshots the store with KindOf and Try*).
  [[nodiscard]] std::vector<std::string> Keys() const;
  // Saves that committed a transaction since the store opened (diagnostics for tests).
  [[nodiscard]] std::uint64_t Commits() const { return commits; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Db;

  struct Rows {
    std::map<std::string, Value, std::less<>> entries;
    std::map<std::string, std::string, std::less<>> unreadable;
  };
  void Open();
  // Opens the file (read-only: without preparing writes) and loads its rows when asked;
  // an SQLite result code, or -1 for a prefs table of another layout.
  int Connect(Db& d, bool readOnly, Rows* rows) const;
  static int LoadRows(Db& d, Rows& rows);
  void Set(std::string_view key, Value value);
  [[nodiscard]] const Value* Find(std::string_view key) const;

  std::filesystem::path file;
  Durability durability = Durability::PowerLoss;
  std::map<std::string, Value, std::less<>> entries;
  std::set<std::string, std::less<>> dirty;  // keys set or deleted since the last save
  bool clearAll = false;                     // DeleteAll since the last save
  std::map<std::string, std::string, std::less<>> unreadable;  // rows of unknown form
  bool saveFailing = false;
  std::uint64_t commits = 0;
  std::unique_ptr<Db> db;
  Runtime* owner = nullptr;
  std::uint64_t quitToken = 0;
};

}  // namespace engine
