/*
 * Answers the game's calls to the Play Games classes from a local SQLite database: sign-in,
 * leaderboards, achievements and one saved game per player. Attach maps the Java methods to
 * members here. Most of them note the time on the caller's thread and queue a job; the job checks
 * sign-in and database, does its work in a transaction and answers through the callback from the
 * worker. The database and the sorted rank copies are used only in jobs, the saved-game callbacks
 * are guarded by the mutex, and the sign-in flag is atomic. The constructor reads the catalogue
 * and then posts Open ahead of other jobs.
 */
#include "desktop/play_services.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/core/assets.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/database.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_android_java.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"

namespace desktop {

namespace {
using engine::Database;
using platform::JavaArgs;
using platform::JavaProxyPtr;
using platform::JavaValue;

constexpr std::int64_t kDayMillis = 86'400'000;

// Scores rank by the negated score so that "better" is "smaller" in one ascending index,
// and a rank or a page around the player is a range of that index.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, last_sign_in_ms INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores(
  board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, time_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bests(
  board TEXT NOT NULL, span INTEGER NOT NULL, window_ms INTEGER NOT NULL, player TEXT NOT NULL,
  neg_score INTEGER NOT NULL, time_ms INTEGER NOT NULL,
  PRIMARY KEY(board, span, window_ms, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS bests_by_rank ON bests(board, span, window_ms, neg_score, time_ms, player);
CREATE TABLE IF NOT EXISTS achievements(
  player TEXT NOT NULL, id TEXT NOT NULL, state INTEGER NOT NULL, updated_ms INTEGER NOT NULL,
  PRIMARY KEY(player, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS saved_games(
  player TEXT PRIMARY KEY NOT NULL, json TEXT NOT NULL, updated_ms INTEGER NOT NULL) WITHOUT ROWID;
)";

// Keeps a player's best per window. A best of 500 is stored as -500: a new 600 (-600) is smaller
// and replaces it, while 400 or another 500 leaves the row and its earlier time alone. SubmitScore
// repeats this comparison for its sorted copies, so the two must change together.
constexpr const char* kUpsertBest =
    "INSERT INTO bests(board, span, window_ms, player, neg_score, time_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT(board, span, window_ms, player) DO UPDATE SET neg_score = excluded.neg_score, "
    "time_ms = excluded.time_ms WHERE excluded.neg_score < bests.neg_score";
constexpr const char* kOwnBest =
    "SELECT neg_score, time_ms FROM bests WHERE board = ?1 AND span = ?2 AND window_ms = ?3 AND player = ?4";
// Equal scores are ordered by the earlier time, then by player id, so no two rows tie and a rank
// is unambiguous. The page statements and RankKey must use the same order.
constexpr const char* kTopRows =
    "SELECT player, neg_score, time_ms FROM bests WHERE board = ?1 AND span = ?2 AND window_ms = ?3 "
    "ORDER BY neg_score, time_ms, player LIMIT ?4";
// Walks away from the given key, so LIMIT keeps the nearest better rows, not the top of the board.
// They arrive worst first, and LoadScores turns them round.
constexpr const char* kRowsAbove =
    "SELECT player, neg_score, time_ms FROM bests WHERE board = ?1 AND span = ?2 AND window_ms = ?3 "
    "AND (neg_score, time_ms, player) < (?4, ?5, ?6) ORDER BY neg_score DESC, time_ms DESC, player DESC LIMIT ?7";
// The >= includes the row of the key itself, so a centred page continues with the player's own
// entry.
constexpr const char* kRowsFrom =
    "SELECT player, neg_score, time_ms FROM bests WHERE board = ?1 AND span = ?2 AND window_ms = ?3 "
    "AND (neg_score, time_ms, player) >= (?4, ?5, ?6) ORDER BY neg_score, time_ms, player LIMIT ?7";

// A callback object handed over by the game, or null (logged) for anything else.
JavaProxyPtr CallbackArg(const JavaArgs& args, std::size_t i, const char* method) {
  // Checks the interface name as well as the type, because any Java proxy would pass the type
  // check alone.
  JavaProxyPtr p;
  if (JavaArg(args, i, p) && p && p->JavaInterface() == platform::AndroidJavaProxyCallback::INTERFACE_NAME) return p;
  engine::Log::Warning(std::string("PlayServices: ") + method + " needs a callback object; ignored");
  return nullptr;
}

// A null callback is skipped silently; this is the case when a saved game is loaded or written and
// no callback was set.
void Answer(const JavaProxyPtr& callback, JavaArgs args) {
  if (callback && !callback->Invoke("OnCallback", args))
    engine::Log::Warning("PlayServices: the game's callback refused an answer");
}

// Rounds down where C++ division rounds towards zero: for -1 and 86,400,000 the quotient is 0 and
// the correction makes it -1, so a moment just before 1970 falls in the day before it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The first millisecond of the window of `span` (0 day, 1 week, 2 all time) holding `ms`.
std::int64_t WindowStart(std::int32_t span, std::int64_t ms) {
  // A span other than day or week has a single window that starts at 0.
  if (span >= 2 || span < 0) return 0;
  std::int64_t day = FloorDiv(ms, kDayMillis);
  if (span == 0) return day * kDayMillis;
  // 1970-01-01 was a Thursday: days since the last Sunday.
  std::int64_t sinceSunday = ((day + 4) % 7 + 7) % 7;
  // Day 0 gives 4, so its week starts on day -4; day 3 is a Sunday, gives 0 and starts its own
  // week. The extra +7 and second remainder keep days before 1970 in 0 to 6: day -5 gives 6, so
  // its week starts on day -11.
  return (day - sinceSunday) * kDayMillis;
}

// An empty value counts as missing at both sources, so the result has at least one character.
std::string SystemUserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  return "Player";
}

// A stable id from the name (FNV-1a): the same player on every run and every file.
std::string StableId(const std::string& name) {
  std::uint64_t h = 14695981039346656037ULL;
  // Read as unsigned: a signed char above 0x7F would be sign-extended and change the upper bits of
  // the hash, giving another id.
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "desktop-";
  // Writes 16 hex digits, highest first and with leading zeros, so each id has the same length.
  for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(h >> shift) & 0xF];
  return id;
}

// Turns the stored negated score back into the one the game knows; the rank is worked out by the
// caller, as the table holds none.
engine::Json ScoreJson(const std::string& player, std::int64_t negScore, std::int64_t timeMs, std::int64_t rank) {
  const std::int64_t score = -negScore;
  return engine::Json{{"score", score},
                      {"timestampMillis", timeMs},
                      {"displayScore", std::to_string(score)},
                      {"playerId", player},
                      {"rank", rank}};
}

// Reads the rows of a page statement into `out`, ranking from `firstRank`.
void ReadRows(Database::Statement& s, std::int64_t firstRank, engine::Json& out) {
  while (s.Step()) out.push_back(ScoreJson(s.Text(0), s.Int64(1), s.Int64(2), firstRank + std::int64_t(out.size())));
}
}  // namespace

// ---- making ----

std::shared_ptr<PlayServices> PlayServices::Create(PlayServicesOptions options) {
  // The object must be owned by a shared_ptr from the start, since Attach calls shared_from_this.
  return std::shared_ptr<PlayServices>(new PlayServices(std::move(options)));
}

PlayServices::PlayServices(PlayServicesOptions o) : options(std::move(o)) {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  playerName = options.playerName.empty() ? SystemUserName() : options.playerName;
  playerId = StableId(playerName);
  signInAllowed = options.signInAllowed;
  // A file named in the options wins over the one in the data folder. Without a runtime or a data
  // folder the path stays empty, which means a database in memory.
  if (options.file.empty() && !options.useMemory && rt && !rt->DataDir().empty())
    options.file = rt->DataDir() / kFileName;
  // Clears a file given along with useMemory, so the memory setting wins.
  if (options.useMemory) options.file.clear();
  std::filesystem::path catalog = options.catalog;
  if (catalog.empty() && rt) catalog = rt->AssetsDir() / "desktop" / "play_services.json";
  // Read before the first job is posted and not changed afterwards, so the jobs can use both lists
  // without a lock.
  ReadCatalog(catalog);
  // Posted ahead of any call from the game, so later jobs find the database opened, or null when
  // that failed.
  worker.Post([this] { Open(); });
}

PlayServices::~PlayServices() = default;

// Does not throw on a missing or broken file: the lists stay empty, and later calls then refuse
// every board and achievement as unknown.
void PlayServices::ReadCatalog(const std::filesystem::path& file) {
  engine::Json j;
  try {
    j = engine::ReadJsonFile(file);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("PlayServices: no leaderboards or achievements: ") + e.what());
    return;
  }
  if (!j.is_object()) {
    engine::Log::Error("PlayServices: no leaderboards or achievements: " + file.string() + " is not a JSON object");
    return;
  }
  // A list of another kind is no list: nothing of it is taken.
  auto list = [&](const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return engine::Json::array();
    if (it->is_array()) return *it;
    engine::Log::Error("PlayServices: \"" + std::string(key) + "\" of " + file.string() + " is not a list; none taken");
    return engine::Json::array();
  };
  // A missing field and one of another type both read as empty, so the loops below skip an entry
  // whose id is a number just like one without an id.
  auto text = [](const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [](const engine::Json& o, const char* key, std::int64_t fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
  };
  for (const auto& b : list("leaderboards")) {
    if (!b.is_object() || text(b, "id").empty()) continue;
    leaderboards.push_back({text(b, "id"), text(b, "name")});
  }
  for (const auto& a : list("achievements")) {
    if (!a.is_object() || text(a, "id").empty()) continue;
    Achievement x;
    x.id = text(a, "id");
    x.name = text(a, "name");
    x.description = text(a, "description");
    x.xpValue = number(a, "xpValue", 0);
    // Unexpected numbers fall back to the default: a type other than 1 becomes 0, and a first
    // state other than 2 becomes 1. State 0, which an unlock stores, therefore cannot come from
    // the catalogue.
    x.type = number(a, "type", 0) == 1 ? 1 : 0;
    x.initialState = number(a, "initialState", 1) == 2 ? 2 : 1;
    x.totalSteps = static_cast<std::int32_t>(number(a, "totalSteps", 0));
    achievements.push_back(std::move(x));
  }
}

bool PlayServices::KnownBoard(const std::string& id) const {
  for (const auto& b : leaderboards)
    if (b.id == id) return true;
  return false;
}

// Points into the catalogue list, so the result holds only as long as that list is not changed;
// null for an unknown id.
const PlayServices::Achievement* PlayServices::FindAchievement(const std::string& id) const {
  for (const auto& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

// Open sets this flag on the worker, so wait with WaitForIdle first when the answer has to reflect
// the opened database.
bool PlayServices::Persistent() const {
  std::lock_guard lock(mutex);
  return persistent;
}

// One millisecond is 10,000 ticks. Members call this before they queue, so a score or save carries
// the moment of the call even if the worker gets to it later. Without a runtime there is no clock,
// and the result is 0.
std::int64_t PlayServices::NowMillis() const {
  if (!engine::Runtime::CurrentOrNull()) return 0;
  return FloorDiv(engine::DateTime::UtcNow().ticks - engine::DateTime::UnixEpochTicks, 10'000);
}

// ---- the worker ----

void PlayServices::Queue(Job job) {
  // Exceptions end here, so one failed call does not take the worker down with it. The job
  // receives a null database when none could be opened and has to test for that.
  worker.Post([this, job = std::move(job)] {
    try {
      job(db.get());
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("PlayServices: a call failed: ") + e.what());
    }
  });
}

// The file is opened by the first job, so waiting for idle also waits for it.
bool PlayServices::WaitForIdle(int timeoutMs) { return worker.WaitIdle(timeoutMs); }

void PlayServices::Open() {
  // The file belongs to the worker alone.
  db = Database::Open(options.file, kSchema, "PlayServices", options.durability);
  if (!db && !options.file.empty()) {
    engine::Log::Error("PlayServices: " + options.file.string() + " cannot be used; this run keeps its data in memory");
    db = Database::Open({}, kSchema, "PlayServices");
  }
  if (db) {
    Database::Transaction t(*db);
    // Makes sure the player's row exists, because Authenticate only updates it. On later runs the
    // conflict leaves the row as it is, with its last sign-in time.
    db->Prepare("INSERT INTO players(id, name, last_sign_in_ms) VALUES(?1, ?2, 0) ON CONFLICT(id) DO NOTHING")
        .Bind(1, playerId)
        .Bind(2, playerName)
        .Run();
    t.Commit();
  }
  std::lock_guard lock(mutex);
  persistent = db && !options.file.empty();
}

// ---- sign-in ----

void PlayServices::Authenticate(JavaProxyPtr callback) {
  const std::int64_t now = NowMillis();
  Queue([this, callback, now](Database* db) {
    if (!signInAllowed) {
      engine::Log::Info("PlayServices: sign-in refused (social services are off)");
      Answer(callback, {false});
      return;
    }
    // Sign-in succeeds without a database too; only the time goes unrecorded.
    if (db) {
      Database::Transaction t(*db);
      db->Prepare("UPDATE players SET last_sign_in_ms = ?2 WHERE id = ?1").Bind(1, playerId).Bind(2, now).Run();
      t.Commit();
    }
    // Set before the answer, so a game that makes its next call from inside the callback is
    // already signed in.
    signedIn = true;
    engine::Log::Info("PlayServices: " + playerName + " signed in");
    Answer(callback, {true});
  });
}

// Runs on the caller's thread without a job; apart from the atomic flag it reads only the id and
// name. Signed out, it returns an empty string, not an empty object.
std::string PlayServices::CurrentPlayerJson() const {
  if (!signedIn) return {};
  return engine::Json{{"id", playerId},     {"name", playerName}, {"displayName", playerName},
                      {"title", "Desktop"}, {"iconImageUri", ""}, {"hiResImageUri", ""}}
      .dump();
}

// ---- leaderboards ----

void PlayServices::SubmitScore(std::int64_t score, const std::string& board, JavaProxyPtr callback) {
  const std::int64_t now = NowMillis();
  Queue([this, score, board, callback, now](Database* db) {
    // Checked inside the job, not when the call is made, so a submit queued right after a sign-in
    // already sees its result.
    if (!signedIn || !db) return Answer(callback, {false});
    // The smallest 64-bit number has no positive counterpart, so negating it for the index would
    // overflow.
    if (!KnownBoard(board) || score == std::numeric_limits<std::int64_t>::min()) {
      engine::Log::Warning("PlayServices: no leaderboard '" + board + "' takes that score; refused");
      return Answer(callback, {false});
    }
    // Drops copies made stale by another process before this score is worked into them.
    SyncRanks(*db);
    const RankKey mine{-score, now, playerId};
    // The best in each window before this score. The upsert overwrites it in the table, and
    // without it the old entry could not be found in the sorted copy.
    std::optional<RankKey> before[3];
    Database::Transaction t(*db);
    bool ok = t.Began() && db->Prepare("INSERT INTO scores(board, player, score, time_ms) VALUES(?1, ?2, ?3, ?4)")
                               .Bind(1, board)
                               .Bind(2, playerId)
                               .Bind(3, score)
                               .Bind(4, now)
                               .Run();
    // One score competes in three windows. For a Wednesday, 7 January 1970 (day 6), the day window
    // starts at 518,400,000, the week at 259,200,000 (Sunday, day 3) and the all-time window at 0.
    // The first failure ends the loop and leaves the transaction uncommitted.
    for (std::int32_t span = 0; ok && span < 3; ++span) {
      before[span] = OwnBest(*db, {board, span, WindowStart(span, now)}, playerId);
      ok = db->Prepare(kUpsertBest)
               .Bind(1, board)
               .Bind(2, std::int64_t{span})
               .Bind(3, WindowStart(span, now))
               .Bind(4, playerId)
               .Bind(5, -score)
               .Bind(6, now)
               .Run();
    }
    // The sorted copies are touched only after this commit, so a score that failed to store cannot
    // appear in a rank.
    ok = ok && t.Commit();
    if (!ok) {
      engine::Log::Error("PlayServices: a score could not be stored (" + db->LastError() + ")");
      return Answer(callback, {false});
    }
    // Keep the sorted copies in step with the bests the upsert kept.
    for (std::int32_t span = 0; span < 3; ++span) {
      auto it = ranks.find({board, span, WindowStart(span, now)});
      // Windows without a copy are left out, since Ranks reads them from the table when needed. So
      // is a score that does not beat the old best: with 500 stored, another 500 compares -500 <=
      // -500 and changes nothing, just as in the upsert.
      if (it == ranks.end() || (before[span] && before[span]->negScore <= mine.negScore)) continue;
      auto& sorted = it->second;
      if (before[span]) {
        // The old entry goes before the new one is inserted, so a player appears once per window
        // and the ranks below are not shifted by a duplicate.
        auto old = std::lower_bound(sorted.begin(), sorted.end(), *before[span]);
        if (old != sorted.end() && *old == *before[span]) sorted.erase(old);
      }
      // Inserted at its sorted position, because the rank lookup is a binary search over this
      // list.
      sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), mine), mine);
    }
    Answer(callback, {true});
  });
}

// Commits on this connection do not move the number, which is why SubmitScore updates the copies
// itself and Seed clears them. If the number cannot be read, it counts as -1.
void PlayServices::SyncRanks(Database& db) {
  // data_version moves when another connection (another process) commits to the file.
  auto& q = db.Prepare("PRAGMA data_version");
  std::int64_t version = q.Step() ? q.Int64(0) : -1;
  // Ends the read; a stepped SELECT that is not reset can hold its read lock on the file.
  q.Reset();
  if (version != dataVersion) {
    ranks.clear();
    dataVersion = version;
  }
}

// Loads the whole window on first use; afterwards a rank costs one binary search instead of a
// count in the table. The reference stays good until SyncRanks or Seed clears the copies, so do
// not keep it beyond the job.
const std::vector<PlayServices::RankKey>& PlayServices::Ranks(Database& db, const WindowKey& window) {
  auto it = ranks.find(window);
  if (it != ranks.end()) return it->second;
  std::vector<RankKey> sorted;
  auto& q = db.Prepare(
                  "SELECT neg_score, time_ms, player FROM bests WHERE board = ?1 AND span = ?2 AND window_ms = ?3 "
                  "ORDER BY neg_score, time_ms, player")
                .Bind(1, std::get<0>(window))
                .Bind(2, std::get<1>(window))
                .Bind(3, std::get<2>(window));
  while (q.Step()) sorted.push_back({q.Int64(0), q.Int64(1), q.Text(2)});
  q.Reset();
  // SQLite's text order is byte order, as std::string's: the copy is sorted as it came.
  return ranks.emplace(window, std::move(sorted)).first->second;
}

// Board, span, window and player form the table's primary key, so there is at most one row; a
// player without an entry in this window gives nullopt.
std::optional<PlayServices::RankKey> PlayServices::OwnBest(Database& db, const WindowKey& window,
                                                           const std::string& player) {
  auto& q = db.Prepare(kOwnBest)
                .Bind(1, std::get<0>(window))
                .Bind(2, std::get<1>(window))
                .Bind(3, std::get<2>(window))
                .Bind(4, player);
  std::optional<RankKey> best;
  if (q.Step()) best = RankKey{q.Int64(0), q.Int64(1), player};
  q.Reset();
  return best;
}

void PlayServices::LoadScores(const std::string& board, std::int32_t type, std::int32_t span, std::int32_t rows,
                              JavaProxyPtr callback) {
  const std::int64_t now = NowMillis();
  Queue([this, board, type, span, rows, callback, now](Database* db) {
    if (!signedIn || !db || !KnownBoard(board)) {
      if (signedIn && !KnownBoard(board)) engine::Log::Warning("PlayServices: no leaderboard '" + board + "'");
      // The empty string means the scores are unavailable. A known board without entries answers
      // "[]" when a page is asked for, so the game can tell the two apart.
      return Answer(callback, {std::string()});
    }
    // An unknown span is read as all time. The same key goes into the window and the queries, so
    // both look at the same rows.
    const std::int64_t spanKey = span >= 0 && span <= 2 ? span : 2;
    const WindowKey window{board, spanKey, WindowStart(static_cast<std::int32_t>(spanKey), now)};
    // Has to come before Ranks below, which would otherwise return a copy from before another
    // process's commit.
    SyncRanks(*db);
    // One transaction around the reads, so the player's own best and the rows of the page come
    // from the same state of the table.
    Database::Transaction t(*db);
    const std::optional<RankKey> own = OwnBest(*db, window, playerId);
    std::int64_t rank = 0;
    if (own) {
      const auto& sorted = Ranks(*db, window);
      // The number of keys ahead of the player's, plus one: with -900, -700 and an own -500 the
      // position is 2 and the rank 3.
      rank = std::lower_bound(sorted.begin(), sorted.end(), *own) - sorted.begin() + 1;
    }
    if (type == 0) {  // CurrentPlayer: one object, or nothing
      t.Commit();
      return Answer(callback, {own ? ScoreJson(playerId, own->negScore, own->timeMs, rank).dump() : std::string()});
    }
    // Zero or a negative count asks for one row, and kMaxPageRows limits the other end, whatever
    // the game passes.
    const std::int64_t n = std::clamp<std::int32_t>(rows, 1, kMaxPageRows);
    auto bindWindow = [&](Database::Statement& q) -> Database::Statement& {
      return q.Bind(1, board).Bind(2, spanKey).Bind(3, std::get<2>(window));
    };
    engine::Json page = engine::Json::array();
    if (type == 1 && own) {  // Centered: up to half a page above the player, then from the player on
      engine::Json above = engine::Json::array();
      auto& up = bindWindow(db->Prepare(kRowsAbove))
                     .Bind(4, own->negScore)
                     .Bind(5, own->timeMs)
                     .Bind(6, playerId)
                     .Bind(7, n / 2);
      // The ranks written here are placeholders: the rows come nearest first, and how many there
      // are is known only after reading. The loop below sets the real ones.
      ReadRows(up, 0, above);
      up.Reset();
      // The rank of the page's first row. With 10 rows asked for and the player at rank 4, up to 5
      // are wanted above but only 3 exist, so the page starts at 4 - 3 = 1.
      const std::int64_t first = rank - static_cast<std::int64_t>(above.size());
      for (auto it = above.rbegin(); it != above.rend(); ++it) {
        (*it)["rank"] = first + static_cast<std::int64_t>(page.size());
        page.push_back(std::move(*it));
      }
      auto& down = bindWindow(db->Prepare(kRowsFrom))
                       .Bind(4, own->negScore)
                       .Bind(5, own->timeMs)
                       .Bind(6, playerId)
                       .Bind(7, n - static_cast<std::int64_t>(page.size()));
      // ReadRows adds the rows already in `page` to the first rank, so the player's own row gets 1
      // + 3 = 4 in that example.
      ReadRows(down, first, page);
      down.Reset();
    } else {  // Top, and a centred page of a player without an entry
      // Reads one ranked list from 1 on; the sorted copy is not needed here.
      auto& top = bindWindow(db->Prepare(kTopRows)).Bind(4, n);
      ReadRows(top, 1, page);
      top.Reset();
    }
    t.Commit();
    Answer(callback, {page.dump()});
  });
}

// ---- achievements ----

void PlayServices::UnlockAchievement(const std::string& id, JavaProxyPtr callback) {
  const std::int64_t now = NowMillis();
  Queue([this, id, callback, now](Database* db) {
    if (!signedIn || !db) return Answer(callback, {false});
    const Achievement* a = FindAchievement(id);
    if (!a) {
      engine::Log::Warning("PlayServices: no achievement '" + id + "'; the unlock is refused");
      return Answer(callback, {false});
    }
    // A catalogue type of 1 is refused here, so such an achievement keeps its first state.
    if (a->type == 1) {
      engine::Log::Warning("PlayServices: '" + id + "' is incremental and takes steps; a whole unlock is refused");
      return Answer(callback, {false});
    }
    Database::Transaction t(*db);
    // State 0 is unlocked. The WHERE leaves an achievement that is already unlocked untouched, so
    // a repeated call keeps the time of the first unlock.
    bool ok = db->Prepare(
                    "INSERT INTO achievements(player, id, state, updated_ms) VALUES(?1, ?2, 0, ?3) "
                    "ON CONFLICT(player, id) DO UPDATE SET state = 0, updated_ms = excluded.updated_ms "
                    "WHERE achievements.state <> 0")
                  .Bind(1, playerId)
                  .Bind(2, id)
                  .Bind(3, now)
                  .Run() &&
              t.Commit();
    Answer(callback, {ok});
  });
}

void PlayServices::LoadAchievements(JavaProxyPtr callback) {
  Queue([this, callback](Database* db) {
    if (!signedIn || !db) return Answer(callback, {std::string()});
    engine::Json list = engine::Json::array();
    Database::Transaction t(*db);
    // Prepared once and bound anew for each achievement of the catalogue, which sets the order and
    // content of the list; the table adds only state and time.
    auto& q = db->Prepare("SELECT state, updated_ms FROM achievements WHERE player = ?1 AND id = ?2");
    for (const Achievement& a : achievements) {
      // SQLite refuses new values on a statement that has been stepped and not reset, so this
      // comes before the binds.
      q.Reset();
      q.Bind(1, playerId).Bind(2, a.id);
      // Stands for an achievement without a stored row: the catalogue's first state and a time of
      // 0.
      std::int64_t state = a.initialState, updated = 0;
      if (q.Step()) {
        state = q.Int64(0);
        updated = q.Int64(1);
      }
      list.push_back({{"id", a.id},
                      {"name", a.name},
                      {"description", a.description},
                      {"xpValue", a.xpValue},
                      {"state", state},
                      {"type", a.type},
                      {"lastUpdatedTimestamp", updated},
                      {"currentSteps", 0},
                      {"totalSteps", a.totalSteps},
                      {"revealedImageUri", ""},
                      {"unlockedImageUri", ""}});
    }
    q.Reset();
    t.Commit();
    Answer(callback, {list.dump()});
  });
}

// ---- saved games ----

void PlayServices::SetSavedGameCallbacks(JavaProxyPtr saved, JavaProxyPtr loaded) {
  // The worker copies these pointers while the game's thread may replace them, hence the lock.
  std::lock_guard lock(mutex);
  savedCallback = std::move(saved);
  loadedCallback = std::move(loaded);
}

void PlayServices::LoadGameProgress() {
  Queue([this](Database* db) {
    JavaProxyPtr callback;
    {
      // Copies the callback under the lock and calls it after release, so a callback that sets new
      // callbacks does not wait on a mutex its own thread holds. It is read when the job runs, so
      // the callback set last gets the answer.
      std::lock_guard lock(mutex);
      callback = loadedCallback;
    }
    // An empty string says that nothing could be loaded, unlike the "{}" of a player who has not
    // saved yet.
    if (!signedIn || !db) return Answer(callback, {std::string()});
    std::string json = "{}";  // a player without a saved game has an empty one
    Database::Transaction t(*db);
    auto& q = db->Prepare("SELECT json FROM saved_games WHERE player = ?1").Bind(1, playerId);
    if (q.Step()) json = q.Text(0);
    q.Reset();
    t.Commit();
    Answer(callback, {json});
  });
}

void PlayServices::SaveGameProgress(const std::string& json) {
  const std::int64_t now = NowMillis();
  // What is stored is what a load will hand back: only readable objects are taken.
  engine::Json parsed;
  // The length is tested first, so an oversized text is turned away without being parsed. An array
  // or a bare number is valid JSON but is refused as well.
  const bool readable = json.size() <= kMaxSavedGameBytes &&
                        engine::ParseJsonSafely(json, parsed, kMaxSavedGameBytes, 16) && parsed.is_object();
  if (!readable) engine::Log::Warning("PlayServices: a saved game that is no JSON object within 1 MiB was refused");
  // A refused text is queued too, so its answer comes from the worker like that of any other save.
  Queue([this, json, now, readable](Database* db) {
    JavaProxyPtr callback;
    {
      std::lock_guard lock(mutex);
      callback = savedCallback;
    }
    if (!signedIn || !db || !readable) return Answer(callback, {false});
    Database::Transaction t(*db);
    // The player is the table's key, so there is one saved game per player and each save replaces
    // the one before.
    bool ok = db->Prepare(
                    "INSERT INTO saved_games(player, json, updated_ms) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(player) DO UPDATE SET json = excluded.json, updated_ms = excluded.updated_ms")
                  .Bind(1, playerId)
                  .Bind(2, json)
                  .Bind(3, now)
                  .Run() &&
              t.Commit();
    if (!ok) engine::Log::Error("PlayServices: the saved game could not be written (" + db->LastError() + ")");
    Answer(callback, {ok});
  });
}

// Reports nothing back to the game. A later load finds no row and answers "{}"; scores and
// achievements stay.
void PlayServices::DeleteGameProgress() {
  Queue([this](Database* db) {
    if (!signedIn || !db) return;
    Database::Transaction t(*db);
    db->Prepare("DELETE FROM saved_games WHERE player = ?1").Bind(1, playerId).Run();
    t.Commit();
  });
}

// Stores scores for any player and board, without the sign-in and catalogue checks of SubmitScore,
// and blocks until the worker is idle or the wait runs out.
bool PlayServices::Seed(const std::vector<SeedScore>& scores) {
  // Shared with the job, because the wait below can end before the job does and the job still
  // writes its result. 0 is unfinished, 1 stored, 2 failed.
  auto done = std::make_shared<std::atomic<int>>(0);
  Queue([this, scores, done](Database* db) {
    // These rows go straight into the table, so the sorted copies are dropped and read anew when a
    // rank is next asked for.
    ranks.clear();
    bool ok = false;
    if (db) {
      Database::Transaction t(*db);
      // One transaction for the whole list: it commits only if each row and each of its three
      // windows went in.
      ok = t.Began();
      for (const SeedScore& s : scores) {
        if (!ok) break;
        ok = db->Prepare("INSERT INTO scores(board, player, score, time_ms) VALUES(?1, ?2, ?3, ?4)")
                 .Bind(1, s.board)
                 .Bind(2, s.player)
                 .Bind(3, s.score)
                 .Bind(4, s.timeMillis)
                 .Run();
        for (std::int32_t span = 0; ok && span < 3; ++span)
          ok = db->Prepare(kUpsertBest)
                   .Bind(1, s.board)
                   .Bind(2, std::int64_t{span})
                   .Bind(3, WindowStart(span, s.timeMillis))
                   .Bind(4, s.player)
                   .Bind(5, -s.score)
                   .Bind(6, s.timeMillis)
                   .Run();
      }
      ok = ok && t.Commit();
    }
    *done = ok ? 1 : 2;
  });
  // Waits ten minutes at most; if the job is still running then, the value is 0 and the result is
  // false.
  WaitForIdle(600'000);
  return *done == 1;
}

// ---- the Java classes ----

void PlayServices::Attach(DesktopJava& java) {
  using Social = platform::GkSocialGPGS;
  using User = platform::GkLocalUserGPGS;
  using Saved = platform::GkSavedGamesGPGS;
  const std::string social = platform::GkAndroidJavaSingletone<Social>::ClassName();
  const std::string user = platform::GkAndroidJavaSingletone<User>::ClassName();
  const std::string saved = platform::GkAndroidJavaSingletone<Saved>::ClassName();
  std::weak_ptr<PlayServices> weak = shared_from_this();
  // Each handler runs only while the stand-in lives; the bridge keeps it alive meanwhile.
  auto on = [&](const std::string& cls, const char* method,
                std::function<JavaValue(PlayServices&, const JavaArgs&)> fn) {
    java.OnStatic(cls, method, [weak, fn = std::move(fn)](const JavaArgs& a) -> JavaValue {
      auto self = weak.lock();
      return self ? fn(*self, a) : JavaValue{};
    });
  };

  on(social, Social::METHOD_INIT, [](PlayServices&, const JavaArgs&) { return JavaValue{}; });
  on(social, Social::METHOD_SIGN_OUT, [](PlayServices& s, const JavaArgs&) {
    // Takes effect at once on the calling thread, without a job. Jobs still waiting read the flag
    // when they run, so a score queued before the sign-out can be refused.
    s.signedIn = false;
    engine::Log::Info("PlayServices: " + s.playerName + " signed out");
    return JavaValue{};
  });
  on(social, Social::METHOD_GET_SERVER_AUTH_CODE, [](PlayServices&, const JavaArgs&) {
    engine::Log::Info("PlayServices: no game server on this build; no auth code");
    return JavaValue(std::string());
  });
  on(social, Social::METHOD_HAS_PERMISSION, [](PlayServices& s, const JavaArgs& a) {
    // Stays -1 when the argument is missing or of another type, which fails the range test and
    // answers false.
    std::int32_t p = -1;
    return JavaValue(JavaArg(a, 0, p) && p >= 0 && p <= 2 && s.signedIn.load());
  });
  on(social, Social::METHOD_REQUEST_PERMISSION, [](PlayServices& s, const JavaArgs& a) {
    // Goes through the queue although it only reads a flag, so that a sign-in queued earlier has
    // finished before the answer is given.
    if (auto cb = CallbackArg(a, 1, Social::METHOD_REQUEST_PERMISSION))
      s.Queue([&s, cb](Database*) { Answer(cb, {s.signedIn.load()}); });
    return JavaValue{};
  });
  for (const char* m : {Social::METHOD_SHOW_ACHIEVEMENTS_UI, Social::METHOD_SHOW_LEADERBOARD_UI})
    on(social, m, [](PlayServices&, const JavaArgs&) {
      engine::Log::Info(
          "PlayServices: no system window on this build; the Social debug page shows boards and achievements");
      return JavaValue{};
    });
  on(social, Social::METHOD_SUBMIT_SCORE, [](PlayServices& s, const JavaArgs& a) {
    std::int64_t score = 0;
    std::string board;
    // Read first, because without a callback there is nobody to answer and the call is dropped.
    // With one, wrong arguments still get a failure answer, given directly on the calling thread,
    // so the game is not left waiting.
    auto cb = CallbackArg(a, 2, Social::METHOD_SUBMIT_SCORE);
    if (cb && JavaArg(a, 0, score) && JavaArg(a, 1, board))
      s.SubmitScore(score, board, cb);
    else if (cb)
      Answer(cb, {false});
    return JavaValue{};
  });
  on(social, Social::METHOD_LOAD_SCORES, [](PlayServices& s, const JavaArgs& a) {
    std::string board;
    std::int32_t type = 0, span = 0, rows = 0;
    auto cb = CallbackArg(a, 4, Social::METHOD_LOAD_SCORES);
    if (cb && JavaArg(a, 0, board) && JavaArg(a, 1, type) && JavaArg(a, 2, span) && JavaArg(a, 3, rows))
      s.LoadScores(board, type, span, rows, cb);
    else if (cb)
      Answer(cb, {std::string()});
    return JavaValue{};
  });
  on(social, Social::METHOD_UNLOCK_ACHIEVEMENT, [](PlayServices& s, const JavaArgs& a) {
    std::string id;
    auto cb = CallbackArg(a, 1, Social::METHOD_UNLOCK_ACHIEVEMENT);
    if (cb && JavaArg(a, 0, id))
      s.UnlockAchievement(id, cb);
    else if (cb)
      Answer(cb, {false});
    return JavaValue{};
  });
  on(social, Social::METHOD_LOAD_ACHIEVEMENTS, [](PlayServices& s, const JavaArgs& a) {
    if (auto cb = CallbackArg(a, 0, Social::METHOD_LOAD_ACHIEVEMENTS)) s.LoadAchievements(cb);
    return JavaValue{};
  });

  on(user, User::METHOD_IS_AUTHENTICATED,
     [](PlayServices& s, const JavaArgs&) { return JavaValue(s.signedIn.load()); });
  on(user, User::METHOD_IS_UNDERAGE, [](PlayServices&, const JavaArgs&) { return JavaValue(false); });
  on(user, User::METHOD_AUTHENTICATE, [](PlayServices& s, const JavaArgs& a) {
    if (auto cb = CallbackArg(a, 0, User::METHOD_AUTHENTICATE)) s.Authenticate(cb);
    return JavaValue{};
  });
  on(user, User::METHOD_GET_CURRENT_PLAYER_JSON,
     [](PlayServices& s, const JavaArgs&) { return JavaValue(s.CurrentPlayerJson()); });

  on(saved, Saved::METHOD_INIT, [](PlayServices&, const JavaArgs&) { return JavaValue{}; });
  on(saved, Saved::METHOD_SET_CALLBACKS, [](PlayServices& s, const JavaArgs& a) {
    // An argument that is no callback becomes null and replaces the one set before; loads and
    // saves still run, but their answers are then skipped.
    auto savedCb = CallbackArg(a, 0, Saved::METHOD_SET_CALLBACKS);
    auto loadedCb = CallbackArg(a, 1, Saved::METHOD_SET_CALLBACKS);
    s.SetSavedGameCallbacks(savedCb, loadedCb);
    return JavaValue{};
  });
  on(saved, Saved::METHOD_LOAD, [](PlayServices& s, const JavaArgs&) {
    s.LoadGameProgress();
    return JavaValue{};
  });
  on(saved, Saved::METHOD_SAVE, [](PlayServices& s, const JavaArgs& a) {
    std::string json;
    if (JavaArg(a, 0, json))
      s.SaveGameProgress(json);
    else
      engine::Log::Warning("PlayServices: SaveGameProgress needs a text; ignored");
    return JavaValue{};
  });
  on(saved, Saved::METHOD_DELETE, [](PlayServices& s, const JavaArgs&) {
    s.DeleteGameProgress();
    return JavaValue{};
  });
  // The handlers above hold only weak pointers, so this share is what keeps them working after the
  // caller lets go of its own.
  java.Keep(shared_from_this());
}

}  // namespace desktop
