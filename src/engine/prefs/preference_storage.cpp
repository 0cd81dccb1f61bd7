#include "engine/prefs/preference_storage.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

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

bool IsDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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

void PreferenceStorage::Open() {
  if (file.empty()) return;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  for (int attempt = 0; attempt < 2; ++attempt) {
    auto d = std::make_unique<Db>();
    int rc = sqlite3_open_v2(file.c_str(), &d->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failed;
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(d->handle, 2000);
      rc = sqlite3_exec(d->handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(d->handle,
                          durability == Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                          nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(d->handle, kSchema, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = d->Prepare("BEGIN IMMEDIATE", &d->begin);
      if (rc == SQLITE_OK) rc = d->Prepare("COMMIT", &d->commit);
      if (rc == SQLITE_OK) rc = d->Prepare("ROLLBACK", &d->rollback);
      if (rc == SQLITE_OK)
        rc = d->Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", &d->upsert);
      if (rc == SQLITE_OK) rc = d->Prepare("DELETE FROM prefs WHERE key = ?1", &d->remove);
      if (rc == SQLITE_OK) rc = d->Prepare("DELETE FROM prefs", &d->removeAll);
    }
    // Load every row into the in-memory view.
    std::map<std::string, Value, std::less<>> loaded;
    if (rc == SQLITE_OK) {
      sqlite3_stmt* select = nullptr;
      rc = sqlite3_prepare_v2(d->handle, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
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
            loaded.emplace(std::move(key), static_cast<std::int32_t>(v));
            continue;
          }
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
          loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(select, 2)));
          continue;
        } else if (kind == kKindFloat && type == SQLITE_NULL) {
          // SQLite stores NaN as NULL.
          loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
          continue;
        } else if (kind == kKindText && type == SQLITE_TEXT) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
          loaded.emplace(std::move(key), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
          continue;
        }
        // Left on disk untouched until the key is written again.
        Log::Warning("Prefs: entry '" + key + "' has an unknown form; it reads as absent");
      }
      sqlite3_finalize(select);
    }
    if (rc == SQLITE_OK) {
      entries = std::move(loaded);
      db = std::move(d);
      return;
    }
    failed = ErrorOf(d->handle);
    d.reset();
    if (attempt == 0 && IsDamaged(rc)) {
      MoveDatabaseAside(file, "Prefs");
      continue;
    }
    Log::Error("Prefs: cannot open " + file.string() + " (" + failed +
               "); preferences are kept in memory for this run only");
    return;
  }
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
  auto it = entries.find(key);
  if (it == entries.end()) return;
  entries.erase(it);
  if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void PreferenceStorage::DeleteAll() {
  entries.clear();
  dirty.clear();
  clearAll = true;
}

bool PreferenceStorage::Save() {
  if (!HasUnsavedChanges()) return true;
  if (!db) {
    dirty.clear();
    clearAll = false;
    return true;
  }
  int rc = db->Run(db->begin);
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
    std::string why = ErrorOf(db->handle);
    if (!sqlite3_get_autocommit(db->handle)) db->Run(db->rollback);
    Log::Error("Prefs: saving " + file.string() + " failed (" + why + "); will retry at the next save");
    return false;
  }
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
