/*
 * Turns a vibration type into a Java call that carries a duration and an amplitude. A request has
 * to pass the player's stored switch, the settings' own switch and a preset lookup, and it ends
 * without a call if one of them refuses. Presets come from a list in the settings, which the first
 * lookup turns into a table by type that later lookups reuse.
 */
#include "platform/vibration.h"

#include "engine/core/log.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "platform/gk_android_java.h"

namespace platform {

const char* VibrationTypeName(VibrationType type) {
  for (auto& [value, name] : engine::EnumNames<VibrationType>::Get())
    if (value == type) return name;
  // Reached for a value without a row in the name table. The names are string literals, so a
  // returned pointer outlives the temporary list it was found in.
  return "unknown";
}

void AndroidVibrationPreset::Fields(engine::FieldVisitor& v) {
  v("type", type);
  v("milliseconds", milliseconds);
  v("amplitude", amplitude);
  v("lowAmplitude", lowAmplitude);
  v("disabled", disabled);
}

// Has one row for each named type except None, which PlayVibration turns away before it looks up a
// preset.
std::vector<AndroidVibrationPreset> GkVibrationSettings::DefaultList() {
  using T = VibrationType;
  return {
      {T::Pop, 15, 10, true, false},
      {T::Peek, 15, 10, true, false},
      {T::NotificationError, 15, 20, true, false},
      {T::NotificationSuccess, 15, 20, true, false},
      {T::NotificationWarning, 15, 20, true, false},
      {T::ImpactLight, 10, 25, true, false},
      {T::ImpactMedium, 15, 100, false, false},
      {T::ImpactHeavy, 35, 200, false, false},
      {T::Selection, 15, 15, true, false},
      {T::Failed, 150, 70, false, false},
      {T::Cancel, 50, 70, false, false},
      {T::TryAgain, 150, 50, false, false},
      {T::Standard, 150, 50, false, false},
      {T::Alert, 150, 50, false, false},
  };
}

void GkVibrationSettings::Fields(engine::FieldVisitor& v) {
  v("isVibrationOn", isVibrationOn);
  v("vibrationSettingsList", vibrationSettingsList);
}

const GkVibrationSettings::Table& GkVibrationSettings::DefaultAndroidPresets() {
  // While the table exists, edits to the list have no effect on lookups.
  if (!defaultAndroidPresets) {
    Table table;
    for (const auto& p : vibrationSettingsList) {
      // The first row for a type wins because emplace leaves an existing key alone: Pop at 15 ms
      // followed by Pop at 40 ms plays 15 ms.
      if (!table.emplace(p.type, p).second)
        engine::Log::Warning(std::string("GkVibration: a second preset for ") + VibrationTypeName(p.type) +
                             " in the settings is ignored");
    }
    defaultAndroidPresets = std::move(table);
    ++tableBuilds;
  }
  return *defaultAndroidPresets;
}

// The result points into the cached table, so it must not be kept past a rebuild; null means the
// list has no row for the type.
const AndroidVibrationPreset* GkVibrationSettings::GetAndroidVibrationPreset(VibrationType type) {
  const Table& t = DefaultAndroidPresets();
  auto it = t.find(type);
  return it == t.end() ? nullptr : &it->second;
}

// A player who has never stored a choice gets vibration on.
bool GkVibrationManager::IsVibrationEnabled() { return foundation::CustomPlayerPrefs::GetBool(VIBRATION_KEY, true); }

void GkVibrationManager::SetIsVibrationEnabled(bool value) {
  foundation::CustomPlayerPrefs::SetBool(VIBRATION_KEY, value, false);
}

void GkVibrationManager::Initialize() {}

void GkVibrationManager::PlayVibration(VibrationType type) {
  if (!IsVibrationEnabled()) return;
  if (type == VibrationType::None) return;
  GkVibrationSettings& settings = GkVibrationSettings::Instance();
  if (!settings.IsVibrationOn()) return;
  const AndroidVibrationPreset* preset = settings.GetAndroidVibrationPreset(type);
  if (!preset) {
    engine::Log::Debug(std::string("GkVibration: no preset for ") + VibrationTypeName(type));
    return;
  }
  // A disabled preset ends the request silently, while a missing one leaves a debug line.
  if (preset->disabled) return;
  static const std::string kMethod(METHOD_PLAY_VIBRATION);  // built once: this runs on every shot
  GkAndroidJavaSingletone<GkVibrationManager>::CallStatic(kMethod, preset->milliseconds,
                                                          preset->amplitude, preset->lowAmplitude);
}

// PlayVibration does not consult this answer, so false here does not stop a vibration.
bool GkVibrationManager::IsVibrationAvailable(VibrationType) { return false; }

}  // namespace platform

// A new enum value needs a row here, or log lines call it "unknown".
std::vector<std::pair<platform::VibrationType, const char*>> engine::EnumNames<platform::VibrationType>::Get() {
  using T = platform::VibrationType;
  return {{T::None, "None"},
          {T::Standard, "Standard"},
          {T::Alert, "Alert"},
          {T::Peek, "Peek"},
          {T::Pop, "Pop"},
          {T::Cancel, "Cancel"},
          {T::TryAgain, "TryAgain"},
          {T::Failed, "Failed"},
          {T::NotificationSuccess, "NotificationSuccess"},
          {T::NotificationWarning, "NotificationWarning"},
          {T::NotificationError, "NotificationError"},
          {T::ImpactLight, "ImpactLight"},
          {T::ImpactMedium, "ImpactMedium"},
          {T::ImpactHeavy, "ImpactHeavy"},
          {T::Selection, "Selection"}};
}
