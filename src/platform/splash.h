// Choosing, loading and scaling the loading-screen picture that best fits the screen, and
// the in-house texture loader slot.
//   GkSplashManager::SplashData d = GkSplashManager::GetSplashData(false);
//   // d.texture covers a screen of Screen::Width() x Screen::Height() at d.newResolution
// The entries live in assets/Resources/GkSplashSettings.json; their pictures are
// "<data root>/Textures/Loader/loader_WxH.png". The best entry has the screen's aspect
// ratio (either orientation) and the closest size; without one, the closest ratio.
// An empty entry list gives no picture (null texture) and one log line per run.
// Main thread. Does not do: draw the picture (the app's splash view does).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "foundation/assets/texture_manager.h"
#include "foundation/settings_singleton.h"

namespace platform {

struct SplashInfo {
  std::string splashName;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Larger side over smaller side: 1 or more in either orientation (0 for an empty size).
  [[nodiscard]] float AspectRatio() const;
  void Fields(engine::FieldVisitor& v);
  bool operator==(const SplashInfo&) const = default;
};

class GkSplashSettings : public foundation::SettingsSingleton<GkSplashSettings> {
  PINATA_TYPE(GkSplashSettings)
 public:
  std::vector<std::string> splashNames;
  bool additionalScreens = false;
  std::vector<SplashInfo> splashInfos;

  [[nodiscard]] static std::vector<std::string>& SplashNames() { return Instance().splashNames; }
  static void SetSplashNames(std::vector<std::string> v) { Instance().splashNames = std::move(v); }
  [[nodiscard]] static std::vector<SplashInfo>& SplashInfos() { return Instance().splashInfos; }
  static void SetSplashInfos(std::vector<SplashInfo> v) { Instance().splashInfos = std::move(v); }
  [[nodiscard]] static bool AdditionalScreens() { return Instance().additionalScreens; }

  void Fields(engine::FieldVisitor& v) override;
};

struct SplashScreenDimensions {
  struct Size {
    int width;
    int height;
  };
  static constexpr Size iPhone4S{640, 960};
  static constexpr Size iPhone5S{640, 1136};
  static constexpr Size iPhone6S{750, 1334};
  static constexpr Size iPhone6SPlus{1080, 1920};
  static constexpr Size iPhone6SPlusAlt{1242, 2208};
  static constexpr Size iPhoneX{1125, 2436};
  static constexpr Size iPad{768, 1024};
  static constexpr Size iPadRetina{1536, 2048};
};

class GkSplashManager {
 public:
  static constexpr const char* formatNameLoader = "loader_{0}x{1}";

  struct SplashData {
    std::shared_ptr<engine::Texture> texture;  // null when there is no entry
    bool needRotate = false;
    float pixelsPerMeter = 1.0f;  // picture pixels per screen pixel
    engine::Vector2 newResolution{};  // picture size / pixelsPerMeter, screen pixels
    std::string splashName;
  };

  // For the current screen size; the orientation flag does not change the result.
  [[nodiscard]] static SplashData GetSplashData(bool isUseLandscapeOrientation);
  // The same for a given screen (width, height in pixels) and list.
  [[nodiscard]] static SplashData GetSplashData(engine::Vector2 screenSize, std::vector<SplashInfo>& infos);
  // Reorders `infos`; null for an empty list (logged once per run).
  static const SplashInfo* GetBestFitSplashScreen(engine::Vector2 screenSize, std::vector<SplashInfo>& infos);
  // Null for an empty list.
  static const SplashInfo* GetBoundaryInfo(bool isGetMin, const std::vector<SplashInfo>& infos);
  [[nodiscard]] static float CompareAspectRatio(float screenAspectRation, const SplashInfo& info);
  // "<data root>/Textures/Loader/loader_WxH.png" as a file address.
  [[nodiscard]] static std::string PicturePath(const SplashInfo& info);
  // Cover scale of a picture on a screen (both in pixels).
  [[nodiscard]] static float CoverScale(engine::Vector2 picture, engine::Vector2 screen);
  // Clears the sprite and unloads its picture through the texture manager.
  static void UnloadTexture(std::shared_ptr<engine::Sprite>& sprite);
};

// The in-house native loader: on this system it answers every request with nothing, so
// the texture manager keeps its own loading path unless a build registers another.
class GkTextureLoader final : public foundation::ITextureLoader {
 public:
  void Init(Callback onLoad, Callback onFail) override;
  [[nodiscard]] foundation::TextureInfo GetInfo(const std::string&) override { return {}; }
  foundation::NativeTextureHandle LoadTexture(const std::string&, bool) override { return 0; }
  foundation::NativeTextureHandle LoadTextureAsync(const std::string&, bool) override { return 0; }
  void ReleaseTexture(foundation::NativeTextureHandle) override {}
  void Deinit() override;
  std::optional<engine::Image> TakePixels(foundation::NativeTextureHandle) override { return std::nullopt; }

 private:
  Callback callbackTextureLoad;
  Callback callbackTextureFail;
};

class GkTextureManager {
 public:
  // Start-up: registers no loader; answers memory warnings by dropping cached textures
  // that nobody uses.
  static void RuntimeInitialize();
};

}  // namespace platform
