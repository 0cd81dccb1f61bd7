/*
 * Wraps an SQLite connection with cached statements and scoped transactions. Open sets up the
 * connection and runs the schema; when SQLite reports the file as damaged, it is renamed and one
 * more attempt is made. Prepare hands out statements owned by the Database, so neither they nor a
 * Transaction may outlive it. Errors while stepping gather in a statement's failed flag, which
 * lasts until the next Reset.
 */
#include "engine/prefs/database.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/log.h"

namespace engine {

// Takes the first free number: with ".corrupt-1" present, the file becomes ".corrupt-2". The
// connection must be closed before this runs.
void MoveDatabaseAside(const std::filesystem::path& file, std::string_view logPrefix) {
  std::string prefix(logPrefix);
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path target = file;
    target += ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(target, ec)) continue;
    std::filesystem::rename(file, target, ec);
    if (ec) {
      Log::Error(prefix + ": cannot move the damaged file " + file.string() + " aside: " + ec.message());
      return;
    }
    // SQLite finds a WAL by the database's name, so one left behind would sit beside the fresh
    // file. Keeping the suffix last ("x.corrupt-1-wal") still pairs it with the moved database.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += suffix;
      std::filesystem::path sideTarget = target;
      sideTarget += suffix;
      if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideTarget, ec);
    }
    Log::Error(prefix + ": " + file.string() + " was not a readable database; kept as " + target.string() +
               ", starting empty");
    return;
  }
}

// ---- Statement ----

Database::Statement::~Statement() { sqlite3_finalize(stmt); }

Database::Statement& Database::Statement::Bind(int index, std::int64_t value) {
  if (stmt) sqlite3_bind_int64(stmt, index, value);
  return *this;
}

Database::Statement& Database::Statement::Bind(int index, double value) {
  if (stmt) sqlite3_bind_double(stmt, index, value);
  return *this;
}

Database::Statement& Database::Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before Step.
  if (stmt) sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Database::Statement& Database::Statement::BindNull(int index) {
  if (stmt) sqlite3_bind_null(stmt, index);
  return *this;
}

bool Database::Statement::Step() {
  if (!stmt) {
    // A null statement is one that did not prepare; Bind skips it silently and the error surfaces
    // here.
    failed = true;
    return false;
  }
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed = true;
  return false;
}

bool Database::Statement::Run() {
  while (Step()) {
  }
  // Read before Reset, which clears the flag.
  bool ok = !failed;
  Reset();
  return ok;
}

std::int64_t Database::Statement::Int64(int column) const { return stmt ? sqlite3_column_int64(stmt, column) : 0; }

double Database::Statement::Double(int column) const { return stmt ? sqlite3_column_double(stmt, column) : 0.0; }

std::string Database::Statement::Text(int column) const {
  if (!stmt) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  // The size is asked for after the text, because the conversion to text can change it. Using it
  // keeps embedded zero bytes.
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

bool Database::Statement::IsNull(int column) const { return !stmt || sqlite3_column_type(stmt, column) == SQLITE_NULL; }

void Database::Statement::Reset() {
  if (stmt) {
    sqlite3_reset(stmt);
    // sqlite3_reset alone keeps the old bindings, which would leak into the next use.
    sqlite3_clear_bindings(stmt);
  }
  failed = false;
}

// ---- Transaction ----

Database::Transaction::Transaction(Database& d) : db(d) { began = db.Exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
  if (began && !done) db.Exec("ROLLBACK");
}

bool Database::Transaction::Commit() {
  if (!began || done) return false;
  if (!db.Exec("COMMIT")) {
    // A failed COMMIT may leave the transaction open; the destructor rolls it back.
    if (sqlite3_get_autocommit(db.handle)) done = true;
    return false;
  }
  done = true;
  return true;
}

// ---- Database ----

namespace {
bool IsDamaged(int rc) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
}  // namespace

std::unique_ptr<Database> Database::Open(const std::filesystem::path& file, std::string_view schema,
                                         std::string_view logPrefix, DatabaseDurability durability) {
  std::error_code ec;
  if (!file.empty() && file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string name = file.empty() ? std::string(":memory:") : file.string();
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<Database> db(new Database());
    db->file = file;
    db->prefix = std::string(logPrefix);
    int rc = sqlite3_open_v2(name.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db->handle, 2000);
      // Opening does not yet read the file, so a file that is no database is first noticed by the
      // statements from here on.
      if (!file.empty()) rc = sqlite3_exec(db->handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK)
        rc = sqlite3_exec(
            db->handle,
            durability == DatabaseDurability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
            nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db->handle, std::string(schema).c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return db;
    // Copied now, since the message belongs to the connection that the next line closes.
    std::string why = db->handle ? sqlite3_errmsg(db->handle) : "out of memory";
    db.reset();
    if (attempt == 0 && !file.empty() && IsDamaged(rc)) {
      MoveDatabaseAside(file, logPrefix);
      continue;
    }
    Log::Error(std::string(logPrefix) + ": cannot open " + name + " (" + why + ")");
    return nullptr;
  }
  return nullptr;
}

Database::~Database() {
  statements.clear();  // finalized before the connection closes
  if (handle) sqlite3_close_v2(handle);
}

// The cache key is the exact SQL text. Asking again for the same text resets the shared statement,
// ending any row loop still running on it.
Database::Statement& Database::Prepare(std::string_view sql) {
  auto it = statements.find(sql);
  if (it == statements.end()) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(handle, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK) {
      Log::Error(prefix + ": a statement does not prepare (" + LastError() + "): " + std::string(sql));
      s = nullptr;
    }
    // A failed prepare is cached as null too, so it is neither retried nor logged again.
    it = statements.emplace(std::string(sql), std::make_unique<Statement>(s)).first;
  }
  it->second->Reset();
  return *it->second;
}

bool Database::Exec(std::string_view sql) {
  // The copy supplies the terminating zero that sqlite3_exec needs and a string_view may lack.
  return sqlite3_exec(handle, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Database::LastError() const { return handle ? sqlite3_errmsg(handle) : "no database"; }

}  // namespace engine
