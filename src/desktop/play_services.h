// The play-services Java half as this desktop build provides it: one local player (named
// after the system user, with a stable id), sign-in, leaderboards with daily, weekly and
// all-time windows, achievements and one saved game per player, kept in its own SQLite
// file under the data folder.
//   auto services = PlayServices::Create({});   services->Attach(java);   // DesktopJava
//   services->SetSignInAllowed(false);          // --social off: every sign-in fails
// Every call that needs the service is queued and answered from the stand-in's own thread
// through the callback object it was given, as the Java side does; the game side hands
// those answers to the main thread. Each call is one transaction (WAL, synchronous=FULL:
// an answered save survives a killed process); calls still queued when the stand-in is
// destroyed are carried out first. Plain questions (signed in? permission? the player's
// JSON) are answered at once.
// Windows: a day is a UTC calendar day, a week starts on Sunday 00:00 UTC; the time of a
// score is the runtime clock's when the game made the call. Higher scores rank first; ties
// go to the earlier score. A board keeps each player's best per window in an index by rank,
// so pages are index ranges; the player's rank comes from a sorted copy of a window's bests
// kept on the stand-in's thread (built on first use, patched by each score, dropped when
// another process wrote the file), so it costs a binary search, not a count.
// Leaderboards and achievements exist as assets/desktop/play_services.json lists them;
// unknown ids, incremental unlocks and calls while signed out answer false or empty.
// Does not do: friends, other players' sign-in (other names are other stand-ins on the same
// file), steps of incremental achievements, system windows (the "Social" debug page shows
// boards and achievements instead).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/desktop_java.h"
#include "desktop/java_thread.h"
#include "engine/prefs/database.h"

namespace desktop {

struct PlayServicesOptions {
  // Empty: <data dir>/play-services.sqlite3 of the current runtime, or memory when the
  // runtime has no data dir.
  std::filesystem::path file;
  bool useMemory = false;
  bool signInAllowed = true;
  // Empty: the system user's name.
  std::string playerName;
  // Empty: assets/desktop/play_services.json of the current runtime.
  std::filesystem::path catalog;
  // ProcessCrash: an answered call survives a killed process; the last calls may roll back
  // on a power cut (the hooks report level and achievements again at every sign-in, and the
  // saved game is a copy of the record). PowerLoss adds an fsync to every call.
  engine::DatabaseDurability durability = engine::DatabaseDurability::ProcessCrash;
};

class PlayServices : public std::enable_shared_from_this<PlayServices> {
 public:
  static constexpr const char* kFileName = "play-services.sqlite3";
  // Rows of one page at most, as the real service.
  static constexpr std::int32_t kMaxPageRows = 25;
  static constexpr std::size_t kMaxSavedGameBytes = 1024 * 1024;

  struct Leaderboard {
    std::string id;
    std::string name;
  };
  struct Achievement {
    std::string id;
    std::string name;
    std::string description;
    std::int64_t xpValue = 0;
    std::int32_t type = 0;          // 0 standard, 1 incremental
    std::int32_t initialState = 1;  // 1 revealed, 2 hidden
    std::int32_t totalSteps = 0;
  };
  // A score written straight into the file (benchmarks and tests of crowded boards).
  struct SeedScore {
    std::string board;
    std::string player;
    std::int64_t score = 0;
    std::int64_t timeMillis = 0;
  };

  // Main thread (reads the runtime's data dir, assets dir and clock).
  static std::shared_ptr<PlayServices> Create(PlayServicesOptions options);
  ~PlayServices();
  PlayServices(const PlayServices&) = delete;
  PlayServices& operator=(const PlayServices&) = delete;

  // Puts the methods of GkSocialGPGS, GkLocalUserGPGS and GkSavedGamesGPGS on `java`,
  // which then keeps the stand-in.
  void Attach(DesktopJava& java);

  void SetSignInAllowed(bool allowed) { signInAllowed = allowed; }
  [[nodiscard]] bool SignedIn() const { return signedIn; }
  [[nodiscard]] const std::string& PlayerId() const { return playerId; }
  [[nodiscard]] const std::string& PlayerName() const { return playerName; }
  [[nodiscard]] const std::vector<Leaderboard>& Leaderboards() const { return leaderboards; }
  [[nodiscard]] const std::vector<Achievement>& Achievements() const { return achievements; }
  [[nodiscard]] bool Persistent() const;

  // Queued calls are answered in order; blocks until all are (at most `timeoutMs`).
  bool WaitForIdle(int timeoutMs = 5000);
  // One transaction; waits until written. False when the file could not take them.
  bool Seed(const std::vector<SeedScore>& scores);

  // The Java methods, as Java would run them (main thread; answers come later).
  void Authenticate(platform::JavaProxyPtr callback);
  void SubmitScore(std::int64_t score, const std::string& board, platform::JavaProxyPtr callback);
  void LoadScores(const std::string& board, std::int32_t type, std::int32_t span, std::int32_t rows,
                  platform::JavaProxyPtr callback);
  void UnlockAchievement(const std::string& id, platform::JavaProxyPtr callback);
  void LoadAchievements(platform::JavaProxyPtr callback);
  void SetSavedGameCallbacks(platform::JavaProxyPtr saved, platform::JavaProxyPtr loaded);
  void LoadGameProgress();
  void SaveGameProgress(const std::string& json);
  void DeleteGameProgress();
  [[nodiscard]] std::string CurrentPlayerJson() const;

 private:
  using Job = std::function<void(engine::Database*)>;
  // A best in rank order: lower is better.
  struct RankKey {
    std::int64_t negScore = 0;
    std::int64_t timeMs = 0;
    std::string player;
    auto operator<=>(const RankKey&) const = default;
  };
  using WindowKey = std::tuple<std::string, std::int64_t, std::int64_t>;  // board, span, window start

  // Worker thread only.
  void SyncRanks(engine::Database& db);
  [[nodiscard]] const std::vector<RankKey>& Ranks(engine::Database& db, const WindowKey& window);
  [[nodiscard]] std::optional<RankKey> OwnBest(engine::Database& db, const WindowKey& window,
                                               const std::string& player);

  explicit PlayServices(PlayServicesOptions options);
  void ReadCatalog(const std::filesystem::path& file);
  void Queue(Job job);
  void Open();  // on the worker, before any call
  [[nodiscard]] std::int64_t NowMillis() const;
  [[nodiscard]] bool KnownBoard(const std::string& id) const;
  [[nodiscard]] const Achievement* FindAchievement(const std::string& id) const;

  PlayServicesOptions options;
  std::string playerId;
  std::string playerName;
  std::vector<Leaderboard> leaderboards;
  std::vector<Achievement> achievements;
  std::atomic<bool> signInAllowed{true};
  std::atomic<bool> signedIn{false};

  mutable std::mutex mutex;
  platform::JavaProxyPtr savedCallback;   // guarded by mutex
  platform::JavaProxyPtr loadedCallback;  // guarded by mutex
  bool persistent = false;                // guarded by mutex
  // Worker thread only.
  std::unique_ptr<engine::Database> db;
  std::map<WindowKey, std::vector<RankKey>> ranks;
  std::int64_t dataVersion = -1;
  // Last member: calls already made still reach the file when the stand-in goes (the game
  // is closing), before anything they use is destroyed.
  JavaThread worker{"PlayServices", true};
};

}  // namespace desktop
