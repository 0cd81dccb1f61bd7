// Settings assets found by their class name under assets/Resources, loaded once per run;
// a missing asset is replaced once by a default-valued instance.
//   class GkVibrationSettings : public SettingsSingleton<GkVibrationSettings> {
//     PINATA_TYPE(GkVibrationSettings)  ... void Fields(engine::FieldVisitor& v) override; };
//   bool on = GkVibrationSettings::Instance().enabled;  // assets/Resources/GkVibrationSettings.json
// The class must be registered with engine::AssetRegistry so its JSON file can be read.
// An asset file with bad content is logged as an error and treated as missing, so the game
// runs on the defaults rather than stopping. Does not do: reloading, or saving settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"

namespace foundation {

template <class T>
struct SettingsSingletonState {
  std::shared_ptr<T> cachedInstance;
  bool badContent = false;  // logged once; later looks see a missing asset
};

template <class T>
class SettingsSingleton : public engine::Asset {
 public:
  [[nodiscard]] static std::string_view FileName() { return T::kTypeName; }

  [[nodiscard]] static T& Instance() {
    auto& s = State();
    if (!s.cachedInstance) Load();
    if (!State().cachedInstance) {
      CustomDebug::LogWarning("No instance of " + std::string(FileName()) + " found, using default values");
      State().cachedInstance = std::make_shared<T>();
    }
    return *State().cachedInstance;
  }

  [[nodiscard]] static bool DoesInstanceExist() {
    if (!State().cachedInstance) Load();
    return State().cachedInstance != nullptr;
  }

 private:
  static SettingsSingletonState<T>& State() { return engine::Runtime::Current().Module<SettingsSingletonState<T>>(); }

  static void Load() {
    if (State().badContent) return;
    std::shared_ptr<T> loaded;
    try {
      loaded = engine::Resources::Load<T>(std::string(FileName()));
    } catch (const engine::LoadError& e) {
      engine::Log::Error(std::string("Settings: ") + e.what());
      State().badContent = true;
    }
    if (loaded) State().cachedInstance = std::move(loaded);
  }
};

}  // namespace foundation
