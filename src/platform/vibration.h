// Haptic feedback: the one entry GkVibrationManager::PlayVibration(type), the kinds of
// feedback, and the settings asset with a device preset (duration, strength) per kind.
//   GkVibrationManager::PlayVibration(VibrationType::ImpactMedium);
// The manager checks the player's switch ("Vibration") and the library-wide master switch,
// resolves the preset and hands it to the Java method "GkVibrationManagerPlayVibration" as
// (long milliseconds, int amplitude, boolean lowAmplitude). On the desktop the stand-in
// behind that method shakes the camera; a phone build's Java half drives the vibrator.
// A kind without a preset and a disabled preset produce nothing.
// Does not do: report availability (IsVibrationAvailable answers false for every kind).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "foundation/settings_singleton.h"

namespace platform {

enum class VibrationType : std::int32_t {
  None = 0,
  Standard = 1,
  Alert = 2,
  Peek = 10,
  Pop = 11,
  Cancel = 12,
  TryAgain = 13,
  Failed = 14,
  NotificationSuccess = 100,
  NotificationWarning = 101,
  NotificationError = 102,
  ImpactLight = 103,
  ImpactMedium = 104,
  ImpactHeavy = 105,
  Selection = 106,
};

[[nodiscard]] const char* VibrationTypeName(VibrationType type);

struct AndroidVibrationPreset {
  VibrationType type = VibrationType::None;
  std::int64_t milliseconds = 0;
  std::int32_t amplitude = 0;
  bool lowAmplitude = false;
  bool disabled = false;

  AndroidVibrationPreset() = default;
  AndroidVibrationPreset(VibrationType t, std::int64_t ms, std::int32_t amp, bool low, bool off)
      : type(t), milliseconds(ms), amplitude(amp), lowAmplitude(low), disabled(off) {}
  void Fields(engine::FieldVisitor& v);
  bool operator==(const AndroidVibrationPreset&) const = default;
};

// The library's vibration settings: assets/Resources/GkVibrationSettings.json, else these
// defaults.
class GkVibrationSettings : public foundation::SettingsSingleton<GkVibrationSettings> {
  PINATA_TYPE(GkVibrationSettings)
 public:
  using Table = std::unordered_map<VibrationType, AndroidVibrationPreset>;

  bool isVibrationOn = true;
  std::vector<AndroidVibrationPreset> vibrationSettingsList = DefaultList();

  [[nodiscard]] bool IsVibrationOn() const { return isVibrationOn; }
  // The preset of `type`, building the table first; null when the list has none.
  [[nodiscard]] const AndroidVibrationPreset* GetAndroidVibrationPreset(VibrationType type);
  // Built from the list on first use and kept; the first preset of a kind wins.
  [[nodiscard]] const Table& DefaultAndroidPresets();
  // How often the table was built (once per run).
  [[nodiscard]] int TableBuildCount() const { return tableBuilds; }

  [[nodiscard]] static std::vector<AndroidVibrationPreset> DefaultList();
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::optional<Table> defaultAndroidPresets;
  int tableBuilds = 0;
};

class GkVibrationManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkVibrationManager";
  static constexpr const char* VIBRATION_KEY = "Vibration";
  static constexpr const char* METHOD_PLAY_VIBRATION = "GkVibrationManagerPlayVibration";

  // The stored switch; true when never stored.
  [[nodiscard]] static bool IsVibrationEnabled();
  // Stored without an immediate save.
  static void SetIsVibrationEnabled(bool value);
  static void Initialize();
  static void PlayVibration(VibrationType type);
  [[nodiscard]] static bool IsVibrationAvailable(VibrationType type);
};

}  // namespace platform

template <>
struct engine::EnumNames<platform::VibrationType> {
  static std::vector<std::pair<platform::VibrationType, const char*>> Get();
};
