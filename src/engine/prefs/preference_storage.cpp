#include "engine/prefs/preference_storage.h"

#include <sqlite3.h>

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/database.h"

namespace engine {
namespace {

// Stored kinds; the numbers are on disk and must not change.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

std::string ErrorOf(sqlite3* h) { return h ? sqlite3_errmsg(h) : "out of memory"; }

// Not SQLite results: the file is a database, but its prefs table has another layout; or
// every row was read but its pages are damaged (a write could make it unreadable).
constexpr int kForeignLayout = -1;
constexpr int kDamagedPages = -2;

bool IsDamaged(int rc) {
  if (rc == kForeignLayout || rc == kDamagedPages) return true;
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The table, when there is one, must be ours exactly: another program's "prefs" table (or
// an older layout) would be read wrongly or written over, so it counts as a damaged file.
int CheckLayout(sqlite3* h) {
  sqlite3_stmt* info = nullptr;
  int rc = sqlite3_prepare_v2(h, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &info, nullptr);
  if (rc != SQLITE_OK) return rc;
  std::vector<std::pair<std::string, int>> columns;
  int step;
  while ((step = sqlite3_step(info)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
    columns.emplace_back(name ? name : "", sqlite3_column_int(info, 1));
  }
  sqlite3_finalize(info);
  if (step != SQLITE_DONE) return step;
  const std::vector<std::pair<std::string, int>> ours{{"key", 1}, {"kind", 0}, {"value", 0}};
  return columns.empty() || columns == ours ? SQLITE_OK : kForeignLayout;  // empty: no table yet
}

// SQLite's own check of the pages (not of every index entry: quick and enough to see
// damage that reading the rows alone does not meet). OK, kDamagedPages, or an SQLite error.
int CheckPages(sqlite3* h, std::string& why) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    why = text ? text : "";
    rc = why == "ok" ? SQLITE_OK : kDamagedPages;
  }
  sqlite3_finalize(check);
  return rc;
}

// A row's value as bytes, whatever its storage class (kept for rows of an unknown form).
std::string RawValue(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return {};
  const void* bytes = sqlite3_column_type(s, column) == SQLITE_BLOB ? sqlite3_column_blob(s, column)
                                                                     : sqlite3_column_text(s, column);
  auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, column));
  return bytes ? std::string(static_cast<const char*>(bytes), n) : std::string();
}

}  // namespace

struct PreferenceStorage::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Db() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll}) sqlite3_finalize(s);
    if (handle) sqlite3_close_v2(handle);
  }

  int Prepare(const char* sql, sqlite3_stmt** out) const {
    return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
  }

  // Runs a prepared statement that returns no rows; the statement is reset afterwards.
  int Run(sqlite3_stmt* s) const {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

PreferenceStorage::PreferenceStorage() {
  owner = Runtime::CurrentOrNull();
  if (owner && !owner->DataDir().empty()) file = owner->DataDir() / kFileName;
  Open();
  if (owner) quitToken = owner->OnApplicationQuit.Subscribe([this] { Save(); });
}

PreferenceStorage::PreferenceStorage(const std::filesystem::path& f, Durability d) : file(f), durability(d) { Open(); }

PreferenceStorage::~PreferenceStorage() {
  Save();
  if (owner && quitToken) owner->OnApplicationQuit.Unsubscribe(quitToken);
}

PreferenceStorage& PreferenceStorage::Current() { return Runtime::Current().Module<PreferenceStorage>(); }

void PreferenceStorage::SaveAtExit() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return;
  if (auto* s = rt->TryModule<PreferenceStorage>()) s->Save();
}

namespace {

// A file path as an SQLite URI (for the read-only fallbacks).
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (unsigned char ch : file.string()) {
    if (std::isalnum(ch) || std::strchr("/-_.~", ch)) {
      uri += static_cast<char>(ch);
    } else {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[ch >> 4];
      uri += hex[ch & 15];
    }
  }
  return uri + "?" + query;
}

}  // namespace

int PreferenceStorage::Connect(Db& d, bool readOnly, Rows* rows) const {
  int rc = SQLITE_OK;
  if (readOnly) {
    // A read-only folder cannot hold the WAL index; "immutable" reads the main file alone
    // (commits still in a WAL file left there are then not seen).
    for (const char* query : {"mode=ro", "immutable=1"}) {
      if (d.handle) sqlite3_close_v2(std::exchange(d.handle, nullptr));
      rc = sqlite3_open_v2(FileUri(file, query).c_str(), &d.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc == SQLITE_OK) rc = CheckLayout(d.handle);
      if (rc == SQLITE_OK && rows) rc = LoadRows(d, *rows);
      if (rc == SQLITE_OK) return rc;
    }
    return rc;
  }
  rc = sqlite3_open_v2(file.c_str(), &d.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK && sqlite3_db_readonly(d.handle, "main") == 1) rc = SQLITE_READONLY;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(d.handle, 2000);
    // Before anything is written: a file that is not ours, or damaged, is moved aside as it
    // was (the rows of a damaged one that still read are carried over).
    rc = CheckLayout(d.handle);
    if (rc == SQLITE_OK && rows) {
      std::string why;
      rc = CheckPages(d.handle, why);
      if (rc == kDamagedPages) {
        Log::Warning("Prefs: " + file.string() + " has damaged pages (" + why + ")");
        return LoadRows(d, *rows) == SQLITE_OK ? kDamagedPages : SQLITE_CORRUPT;
      }
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(d.handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(d.handle,
                      durability == Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                      nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(d.handle, kSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = d.Prepare("BEGIN IMMEDIATE", &d.begin);
  if (rc == SQLITE_OK) rc = d.Prepare("COMMIT", &d.commit);
  if (rc == SQLITE_OK) rc = d.Prepare("ROLLBACK", &d.rollback);
  if (rc == SQLITE_OK) rc = d.Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", &d.upsert);
  if (rc == SQLITE_OK) rc = d.Prepare("DELETE FROM prefs WHERE key = ?1", &d.remove);
  if (rc == SQLITE_OK) rc = d.Prepare("DELETE FROM prefs", &d.removeAll);
  if (rc == SQLITE_OK && rows) rc = LoadRows(d, *rows);
  return rc;
}

int PreferenceStorage::LoadRows(Db& d, Rows& rows) {
  rows = Rows{};
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(d.handle, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
  while (rc == SQLITE_OK) {
    int step = sqlite3_step(select);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      rc = step;
      break;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    int kind = sqlite3_column_int(select, 1);
    int type = sqlite3_column_type(select, 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        rows.entries.emplace(std::move(key), static_cast<std::int32_t>(v));
        continue;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      rows.entries.emplace(std::move(key), static_cast<float>(sqlite3_column_double(select, 2)));
      continue;
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      // SQLite stores NaN as NULL.
      rows.entries.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == kKindText && type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      rows.entries.emplace(std::move(key), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
      continue;
    }
    // Left on disk untouched until the key is written again; its bytes stay readable so
    // an owner can keep a copy before it writes the key.
    Log::Warning("Prefs: entry '" + key + "' has an unknown form; it reads as absent");
    rows.unreadable.emplace(std::move(key), RawValue(select, 2));
  }
  sqlite3_finalize(select);
  return rc;
}

void PreferenceStorage::Open() {
  if (file.empty()) return;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  // Rows of a file whose pages are damaged, though every row read: they go into the fresh file.
  std::optional<Rows> carried;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto d = std::make_unique<Db>();
    Rows rows;
    int rc = Connect(*d, false, &rows);
    if (rc == SQLITE_OK) {
      entries = std::move(rows.entries);
      unreadable = std::move(rows.unreadable);
      db = std::move(d);
      if (carried) {
        for (auto& [key, value] : carried->entries) Set(key, std::move(value));
        // Rows of an unknown form stay readable (TryGetUnreadable) and in the file kept aside.
        unreadable = std::move(carried->unreadable);
        Log::Warning("Prefs: the " + std::to_string(carried->entries.size()) +
                     " entries of the damaged file are carried into the fresh one");
        Save();
      }
      return;
    }
    std::string failed = rc == kForeignLayout  ? "its prefs table has another layout"
                         : rc == kDamagedPages ? "its pages are damaged"
                                               : ErrorOf(d->handle);
    d.reset();
    if (attempt == 0 && IsDamaged(rc)) {
      if (rc == kDamagedPages) carried = std::move(rows);
      MoveDatabaseAside(file, "Prefs");
      continue;
    }
    // Not writable now (a read-only file or folder, a full disk): what is stored still
    // shows, changes stay in memory and every save tries to open the file again.
    auto reader = std::make_unique<Db>();
    if (std::filesystem::exists(file, ec) && Connect(*reader, true, &rows) == SQLITE_OK) {
      entries = std::move(rows.entries);
      unreadable = std::move(rows.unreadable);
    }
    saveFailing = true;
    Log::Error("Prefs: cannot open " + file.string() + " for writing (" + failed + "); " +
               std::to_string(entries.size()) + " stored entries are read only for now, changes are kept " +
               "in memory and saving is retried");
    return;
  }
}

std::optional<std::string> PreferenceStorage::TryGetUnreadable(std::string_view key) const {
  auto it = unreadable.find(key);
  if (it == unreadable.end()) return std::nullopt;
  return it->second;
}

const PreferenceStorage::Value* PreferenceStorage::Find(std::string_view key) const {
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

bool PreferenceStorage::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<PreferenceStorage::Kind> PreferenceStorage::KindOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return static_cast<Kind>(v->index());
}

std::optional<std::int32_t> PreferenceStorage::TryGetInt(std::string_view key) const {
  const Value* v = Find(key);
  if (const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr) return *i;
  return std::nullopt;
}

std::optional<float> PreferenceStorage::TryGetFloat(std::string_view key) const {
  const Value* v = Find(key);
  if (const auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
  return std::nullopt;
}

const std::string* PreferenceStorage::TryGetString(std::string_view key) const {
  const Value* v = Find(key);
  return v ? std::get_if<std::string>(v) : nullptr;
}

void PreferenceStorage::Set(std::string_view key, Value value) {
  if (auto odd = unreadable.find(key); odd != unreadable.end()) {
    unreadable.erase(odd);
    dirty.emplace(key);  // the row on disk is replaced even when the value looks the same
  }
  auto it = entries.find(key);
  if (it != entries.end()) {
    // Rewriting the same value leaves nothing to commit.
    bool same = it->second.index() == value.index();
    if (same) {
      if (auto* f = std::get_if<float>(&value))
        same = std::memcmp(f, &std::get<float>(it->second), sizeof(float)) == 0;
      else
        same = it->second == value;
    }
    if (same) return;
    it->second = std::move(value);
  } else {
    entries.emplace(std::string(key), std::move(value));
  }
  if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void PreferenceStorage::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PreferenceStorage::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStorage::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStorage::DeleteKey(std::string_view key) {
  if (auto odd = unreadable.find(key); odd != unreadable.end()) {
    unreadable.erase(odd);
    dirty.emplace(key);
  }
  auto it = entries.find(key);
  if (it == entries.end()) return;
  entries.erase(it);
  if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void PreferenceStorage::DeleteAll() {
  entries.clear();
  unreadable.clear();
  dirty.clear();
  clearAll = true;
}

bool PreferenceStorage::Save() {
  if (!HasUnsavedChanges()) return true;
  if (file.empty()) {
    dirty.clear();
    clearAll = false;
    return true;
  }
  int rc = SQLITE_OK;
  std::string why;
  if (!db) {
    // Opening failed earlier: try again, keeping the in-memory view (it holds the stored
    // entries and every change since), and write the changes on top of the file.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto d = std::make_unique<Db>();
    rc = Connect(*d, false, nullptr);
    if (rc == SQLITE_OK)
      db = std::move(d);
    else
      why = rc == kForeignLayout ? "its prefs table has another layout" : ErrorOf(d->handle);
  }
  if (db) {
    rc = db->Run(db->begin);
    if (rc == SQLITE_OK && clearAll) rc = db->Run(db->removeAll);
    for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) {
      const std::string& key = *it;
      const Value* v = Find(key);
      if (!v) {
        sqlite3_bind_text(db->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = db->Run(db->remove);
        continue;
      }
      sqlite3_stmt* s = db->upsert;
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const auto* i = std::get_if<std::int32_t>(v)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (const auto* f = std::get_if<float>(v)) {
        sqlite3_bind_int(s, 2, kKindFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        const auto& t = std::get<std::string>(*v);
        sqlite3_bind_int(s, 2, kKindText);
        sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
      rc = db->Run(s);
    }
    if (rc == SQLITE_OK) rc = db->Run(db->commit);
    if (rc != SQLITE_OK) {
      why = ErrorOf(db->handle);
      if (!sqlite3_get_autocommit(db->handle)) db->Run(db->rollback);
    }
  }
  if (rc != SQLITE_OK) {
    // Logged when saving starts failing, not on every retry.
    if (!saveFailing)
      Log::Error("Prefs: saving " + file.string() + " failed (" + why + "); changes are kept and saving is retried");
    saveFailing = true;
    return false;
  }
  if (saveFailing) Log::Info("Prefs: saving " + file.string() + " works again; every kept change is written");
  saveFailing = false;
  ++commits;
  dirty.clear();
  clearAll = false;
  return true;
}

std::vector<std::string> PreferenceStorage::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const auto& [key, value] : entries) keys.push_back(key);
  return keys;
}

}  // namespace engine
