// The game's only door to the preference storage: typed reads with fixed defaults, and
// writes that choose whether the storage is flushed to disk at once.
//   CustomPlayerPrefs::SetBool("Sound", false, true);        // stored as int 0, saved now
//   DateTime last = CustomPlayerPrefs::GetDateTime("LAST_UTC_DATE", DateTime::UtcNow());
//   std::optional<Player::Data> d = CustomPlayerPrefs::GetObjectValue<Player::Data>("PlayerData");
// Stored forms: bool as int 1/0 (only 1 reads as true); date-time as the decimal text of
// its 64-bit binary form (kind in bits 63-62, local times stored as the UTC instant);
// objects as compact JSON (object_json.h), the empty text for no object.
// A key holding another kind than the one asked for reads as absent. Stored date-time or
// object text that does not parse reads as absent and is logged once per read, with the
// "CustomPlayerPrefs:" prefix; the entry itself is left alone.
// Does not do: state of its own (everything is in engine::PreferenceStorage), threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "foundation/prefs/object_json.h"

namespace foundation {

class CustomPlayerPrefs {
 public:
  static constexpr std::string_view DEFAULT_STRING = "";
  static constexpr engine::DateTime DEFAULT_DATE_TIME{};  // tick count 0
  static constexpr int DEFAULT_INT_VALUE = 0;
  static constexpr int BOOL_TRUE_INT_VALUE = 1;
  static constexpr int BOOL_FALSE_INT_VALUE = 0;
  static constexpr float DEFAULT_FLOAT_VALUE = 0.0f;

  static void SetBool(std::string_view key, bool value, bool isSaveImmediately);
  static void SetInt(std::string_view key, int value, bool isSaveImmediately);
  static void SetFloat(std::string_view key, float value, bool isSaveImmediately);
  static void SetString(std::string_view key, std::string_view value, bool isSaveImmediately);
  static void SetDateTime(std::string_view key, engine::DateTime value, bool isSaveImmediately);

  // No object stores the empty text: SetObjectValue<Data>(key, std::nullopt, save).
  template <class T>
  static void SetObjectValue(std::string_view key, const T& value, bool saveImmediately) {
    SetString(key, ObjectToJson(value), saveImmediately);
  }
  template <class T>
  static void SetObjectValue(std::string_view key, const std::optional<T>& value, bool saveImmediately) {
    SetString(key, value ? ObjectToJson(*value) : std::string(), saveImmediately);
  }

  [[nodiscard]] static bool GetBool(std::string_view key);
  [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue);
  [[nodiscard]] static int GetInt(std::string_view key);
  [[nodiscard]] static int GetInt(std::string_view key, int defaultValue);
  [[nodiscard]] static float GetFloat(std::string_view key);
  [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue);
  [[nodiscard]] static std::string GetString(std::string_view key);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue);
  [[nodiscard]] static engine::DateTime GetDateTime(std::string_view key);
  [[nodiscard]] static engine::DateTime GetDateTime(std::string_view key, engine::DateTime defaultValue);

  // No object for an absent key, the empty text, and (logged) text that is not JSON of T.
  template <class T>
  [[nodiscard]] static std::optional<T> GetObjectValue(std::string_view key) {
    std::string text = GetString(key);
    if (text.empty()) return std::nullopt;
    return ParseObject<T>(key, text);
  }
  // The record in a stored text, or nothing (logged, naming the key) when it is not JSON
  // of T. Outside input: the text is checked for size and depth before parsing.
  template <class T>
  [[nodiscard]] static std::optional<T> ParseObject(std::string_view key, std::string_view text) {
    engine::Json json;
    if (!ParseJson(key, text, json)) return std::nullopt;
    T value{};
    std::string why;
    if (!ObjectFromJson(json, value, &why)) {
      LogUnreadable(key, "object", why);
      return std::nullopt;
    }
    return value;
  }

  [[nodiscard]] static bool HasKey(std::string_view key);
  // Both save at once.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
  // The last save did not reach the disk (full, read-only): changes wait in memory and the
  // next Save() tries again.
  [[nodiscard]] static bool SaveFailing();

  // The 64-bit binary form of a date-time; local times become the same instant in UTC with
  // the runtime clock's offset at that instant.
  [[nodiscard]] static std::int64_t ToBinary(engine::DateTime value);
  // The reverse, local times in the runtime clock's zone; nothing when the bits are no
  // valid date-time.
  [[nodiscard]] static std::optional<engine::DateTime> FromBinary(std::int64_t binary);

 private:
  static bool ParseJson(std::string_view key, std::string_view text, engine::Json& out);
  static void LogUnreadable(std::string_view key, std::string_view what, std::string_view why);
};

}  // namespace foundation
