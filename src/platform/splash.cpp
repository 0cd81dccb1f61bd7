/*
 * Picks a loading picture for a screen size, loads it and works out the scale at which it covers
 * the screen. The list is first sorted by closeness of aspect ratio, then one entry is chosen, its
 * width and height become a file path, and the loaded texture's own size feeds the scale. The sort
 * works on the caller's vector and the choice is a pointer into it, so the list must not change
 * while that pointer is in use. Flags held by the runtime keep the empty-list warning and the
 * memory-warning hook to one each.
 */
#include "platform/splash.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/screen.h"
#include "foundation/assets/texture_cache.h"
#include "foundation/utils/path_utils.h"
#include "platform/device_managers.h"

namespace platform {

namespace {
struct SplashState {
  bool loggedEmpty = false;
  bool memoryHooked = false;
};

// The tolerance is relative, about 0.0000018 at a ratio of 1.78, so it forgives only float
// rounding: 1080x1920 (1.77778) and 750x1334 (1.77867) do not match. The tiny floor lets two zeros
// match, since the test is strict.
bool Approximately(float a, float b) {
  float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
  return std::fabs(a - b) < tolerance;
}
}  // namespace

float SplashInfo::AspectRatio() const {
  float lo = static_cast<float>(std::min(width, height));
  float hi = static_cast<float>(std::max(width, height));
  return lo > 0.0f ? hi / lo : 0.0f;
}

void SplashInfo::Fields(engine::FieldVisitor& v) {
  v("splashName", splashName);
  v("width", width);
  v("height", height);
}

void GkSplashSettings::Fields(engine::FieldVisitor& v) {
  v("splashNames", splashNames);
  v("additionalScreens", additionalScreens);
  v("splashInfos", splashInfos);
}

float GkSplashManager::CompareAspectRatio(float screenAspectRation, const SplashInfo& info) {
  return std::fabs(screenAspectRation - info.AspectRatio());
}

const SplashInfo* GkSplashManager::GetBestFitSplashScreen(engine::Vector2 screenSize, std::vector<SplashInfo>& infos) {
  if (infos.empty()) {
    auto& s = engine::Runtime::Current().Module<SplashState>();
    if (!s.loggedEmpty) {
      s.loggedEmpty = true;
      engine::Log::Warning("GkSplash: the splash settings list no pictures; no splash is shown");
    }
    return nullptr;
  }
  float hiScreen = std::max(screenSize.x, screenSize.y);
  float loScreen = std::min(screenSize.x, screenSize.y);
  float a = loScreen > 0.0f ? hiScreen / loScreen : 0.0f;
  // Stable, so entries equally far from the screen's ratio keep their list order, which also
  // settles equal scores below.
  std::stable_sort(infos.begin(), infos.end(), [a](const SplashInfo& l, const SplashInfo& r) {
    return CompareAspectRatio(a, l) < CompareAspectRatio(a, r);
  });
  const SplashInfo* best = nullptr;
  float bestScore = 0.0f;
  for (const auto& e : infos) {
    if (!Approximately(e.AspectRatio(), a)) continue;
    // On a 1080x1920 screen, 1242x2208 scores 288 + 162 = 450 and beats 720x1280 with 640 + 360 =
    // 1000.
    float score = std::fabs(hiScreen - static_cast<float>(std::max(e.width, e.height))) +
                  std::fabs(loScreen - static_cast<float>(std::min(e.width, e.height)));
    if (!best || score < bestScore) {
      best = &e;
      bestScore = score;
    }
  }
  // No entry shares the ratio; after the sort the front one is the nearest.
  if (!best) best = &infos.front();
  engine::Log::Info("Loaded splash: " + best->splashName + " : (" + std::to_string(static_cast<int>(screenSize.x)) +
                    ", " + std::to_string(static_cast<int>(screenSize.y)) + ")");
  return best;
}

// An entry must beat the current one on both sides to replace it, so the result can depend on list
// order: for the minimum, 768x1024 does not replace 750x1334, being shorter but wider.
const SplashInfo* GkSplashManager::GetBoundaryInfo(bool isGetMin, const std::vector<SplashInfo>& infos) {
  if (infos.empty()) return nullptr;
  const SplashInfo* cur = &infos.front();
  for (const auto& e : infos) {
    bool replace = isGetMin ? (e.height < cur->height && e.width < cur->width)
                            : (e.height > cur->height && e.width > cur->width);
    if (replace) cur = &e;
  }
  return cur;
}

std::string GkSplashManager::PicturePath(const SplashInfo& info) {
  using foundation::PathUtils;
  std::string dir = PathUtils::AppendWWWFilePrefix(
      PathUtils::AppendPathComponent(PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), "Textures"), "Loader"));
  std::string file = "loader_" + std::to_string(info.width) + "x" + std::to_string(info.height);
  return PathUtils::AppendPathExtention(PathUtils::AppendPathComponent(dir, file), PathUtils::PNGExtention);
}

float GkSplashManager::CoverScale(engine::Vector2 picture, engine::Vector2 screen) {
  if (picture.x <= 0.0f || picture.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  float s = picture.x / screen.x;
  // Matching widths leaves the picture too short, so the scale drops to the height ratio. A
  // 1080x1920 picture on 1125x2436 starts at 0.96, which gives a height of 2000; 0.96 * 2000 /
  // 2436 is about 0.788, or 1920 / 2436.
  if (picture.y / s < screen.y) s *= (picture.y / s) / screen.y;
  return s;
}

GkSplashManager::SplashData GkSplashManager::GetSplashData(engine::Vector2 screenSize, std::vector<SplashInfo>& infos) {
  SplashData d;
  // The choice takes the screen as (height, width); the ratio and score ignore the order.
  const SplashInfo* best = GetBestFitSplashScreen({screenSize.y, screenSize.x}, infos);
  if (!best) return d;
  d.splashName = best->splashName;
  d.texture = foundation::TextureManager::LoadTexture(PicturePath(*best), false);
  engine::Vector2 pic{static_cast<float>(d.texture->Width()), static_cast<float>(d.texture->Height())};
  d.pixelsPerMeter = CoverScale(pic, screenSize);
  d.newResolution = {pic.x / d.pixelsPerMeter, pic.y / d.pixelsPerMeter};
  return d;
}

GkSplashManager::SplashData GkSplashManager::GetSplashData(bool /*isUseLandscapeOrientation*/) {
  engine::Vector2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  // This hands over the settings' own list, so the sort reorders it in place.
  return GetSplashData(screen, GkSplashSettings::SplashInfos());
}

void GkSplashManager::UnloadTexture(std::shared_ptr<engine::Sprite>& sprite) {
  if (!sprite) return;
  auto tex = sprite->GetTexture();
  // The texture is fetched first because the sprite may be gone after this reset.
  sprite.reset();
  if (tex) foundation::TextureManager::UnloadTexture(tex);
}

void GkTextureLoader::Init(Callback onLoad, Callback onFail) {
  callbackTextureLoad = std::move(onLoad);
  callbackTextureFail = std::move(onFail);
}

void GkTextureLoader::Deinit() {
  callbackTextureLoad = nullptr;
  callbackTextureFail = nullptr;
}

void GkTextureManager::RuntimeInitialize() {
  auto& s = engine::Runtime::Current().Module<SplashState>();
  if (s.memoryHooked) return;
  s.memoryHooked = true;
  GkMemoryWarningManager::RegisterMemoryWarning([] { foundation::TextureCache::UnloadUnused(); });
}

}  // namespace platform
