// Saved games: a key-value table of progress held in memory and kept in the player's
// play-services saved game as one JSON object, with the typed sets and gets of the local
// preference store.
//   GkSavedGamesGPGS::Initialize();                       // signs in if needed, then loads
//   GkSavedGamesGPGS::SetInt("level", 12, true);          // saved at once when signed in
//   int level = GkSavedGamesGPGS::GetInt("level", 0);
// Cloud form: bools, numbers and texts as JSON values, date-times as ISO 8601 texts. Read
// back, whole numbers are 64-bit integers, other numbers doubles, and texts stay texts
// (GetDateTime reads a text in ISO 8601 form; GetString returns it unchanged).
// Local changes are never dropped: a failed save keeps the table and tries again later
// (kRetrySeconds, unscaled), and a load that arrives while changes are pending takes the
// cloud's copy with the pending changes laid over it and saves the result.
// The load answer is outside input: over the size or depth limits, not an object, or
// members that are no scalar are logged (such members are skipped).
// Main thread only; Java's answers reach it through the main-thread hand-off.
// Does not do: conflict resolution between devices beyond "local changes win".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "foundation/main_thread.h"

namespace platform {

// One stored value: bool, whole number, other number, text or date-time.
using GkSavedValue = std::variant<bool, std::int64_t, double, std::string, engine::DateTime>;

class GkSavedGamesGPGS {
 public:
  static constexpr std::string_view kJavaClassName = "GkSavedGamesGPGS";
  static constexpr std::string_view kJavaPackageOwner = "GkSocialGPGS";
  static constexpr const char* METHOD_INIT = "GkSavedGamesGPGSInit";
  static constexpr const char* METHOD_SET_CALLBACKS = "GkSavedGamesGPGSSetCallbacks";
  static constexpr const char* METHOD_LOAD = "GkSavedGamesGPGSLoadGameProgress";
  static constexpr const char* METHOD_SAVE = "GkSavedGamesGPGSSaveGameProgress";
  static constexpr const char* METHOD_DELETE = "GkSavedGamesGPGSDeleteGameProgress";
  static constexpr std::string_view DEFAULT_STRING_VALUE = "";
  static constexpr engine::DateTime DEFAULT_DATETIME_VALUE{};  // the minimum date
  // Seconds before a failed save is tried again.
  static constexpr float kRetrySeconds = 30.0f;
  // Limits of a load answer.
  static constexpr std::size_t kMaxProgressBytes = 1024 * 1024;
  static constexpr std::size_t kMaxProgressKeys = 10000;

  static void Initialize();
  static void LoadGameProgress();
  static void Save();
  static void DeleteGameProgress();

  [[nodiscard]] static bool IsAuthenticated();
  [[nodiscard]] static bool IsLoaded();
  [[nodiscard]] static bool IsInitialized();
  // Local changes not yet confirmed by a successful save.
  [[nodiscard]] static bool HasPendingChanges();

  static void SetBool(std::string_view key, bool value, bool saveServerImmediately);
  static void SetFloat(std::string_view key, float value, bool saveServerImmediately);
  static void SetDouble(std::string_view key, double value, bool saveServerImmediately);
  static void SetInt(std::string_view key, std::int32_t value, bool saveServerImmediately);
  static void SetDateTime(std::string_view key, engine::DateTime value, bool saveServerImmediately);
  static void SetString(std::string_view key, std::string_view value, bool saveServerImmediately);

  [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue);
  [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue);
  [[nodiscard]] static double GetDouble(std::string_view key, double defaultValue);
  [[nodiscard]] static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
  [[nodiscard]] static engine::DateTime GetDateTime(std::string_view key);
  [[nodiscard]] static engine::DateTime GetDateTime(std::string_view key, engine::DateTime defaultValue);
  [[nodiscard]] static std::string GetString(std::string_view key);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue);
  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Raised with the load result, and with each save result.
  [[nodiscard]] static engine::Event<bool>& OnProgressLoad();
  [[nodiscard]] static engine::Event<bool>& OnProgressSaved();

  // The table as it would go to the cloud (tests, the debug page).
  [[nodiscard]] static std::string ToJson();
  [[nodiscard]] static const std::map<std::string, GkSavedValue, std::less<>>& Table();

  // Java's answers (on the main thread).
  static void OnGameProgressLoaded(const std::string& json);
  static void OnGameProgressSaved(bool success);
};

}  // namespace platform
