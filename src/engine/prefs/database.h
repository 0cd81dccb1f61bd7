// A small SQLite door for services that keep their own file (the desktop play-services
// stand-in): open with a schema, cached prepared statements, transactions.
//   auto db = Database::Open(dir / "play-services.sqlite3", kSchema, "PlayServices");
//   Database::Transaction t(*db);
//   db->Prepare("INSERT INTO scores VALUES(?1, ?2)").Bind(1, id).Bind(2, score).Run();
//   t.Commit();
// Files run in WAL mode; with PowerLoss durability (synchronous=FULL) a commit that
// returned true survives a killed process and a power cut. A file that is not a readable
// database is moved aside (".corrupt-N", logged) and a fresh one starts; nothing is deleted.
// An empty path opens a database in memory.
// One thread at a time: a Database belongs to the thread that uses it (SQLite's own locks
// keep other processes out). Does not do: schema migrations, connection pools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class DatabaseDurability { ProcessCrash, PowerLoss };

// Moves a damaged database file and its WAL side files aside as "<file>.corrupt-N" and logs
// it with `logPrefix`.
void MoveDatabaseAside(const std::filesystem::path& file, std::string_view logPrefix);

class Database {
 public:
  class Statement {
   public:
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are 1-based, as in SQL ("?1").
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);
    // True while a row is ready; false when done or failed (see Failed).
    bool Step();
    // Steps to the end; true when that went without error.
    bool Run();
    [[nodiscard]] bool Failed() const { return failed; }
    [[nodiscard]] std::int64_t Int64(int column) const;
    [[nodiscard]] double Double(int column) const;
    [[nodiscard]] std::string Text(int column) const;
    [[nodiscard]] bool IsNull(int column) const;
    // Ready for new bindings; Prepare does it.
    void Reset();

   private:
    sqlite3_stmt* stmt;
    bool failed = false;
  };

  // Rolls back unless committed.
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    [[nodiscard]] bool Began() const { return began; }
    // True when the changes are committed.
    bool Commit();

   private:
    Database& db;
    bool began = false;
    bool done = false;
  };

  // Null when the file cannot be opened even after moving a damaged one aside (logged).
  [[nodiscard]] static std::unique_ptr<Database> Open(const std::filesystem::path& file, std::string_view schema,
                                                      std::string_view logPrefix,
                                                      DatabaseDurability durability = DatabaseDurability::PowerLoss);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A statement of `sql`, prepared once and kept; reset with bindings cleared. Use one at a
  // time per text. A statement that does not prepare fails every step (logged once).
  Statement& Prepare(std::string_view sql);
  bool Exec(std::string_view sql);
  [[nodiscard]] std::string LastError() const;
  [[nodiscard]] const std::filesystem::path& File() const { return file; }

 private:
  Database() = default;
  sqlite3* handle = nullptr;
  std::filesystem::path file;
  std::string prefix;
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements;
};

}  // namespace engine
