// Pictures loaded at run time from files (splash screens, atlases), with a slot for a
// native image loader that decodes off the main thread.
//   TextureManager::RegisterLoader(std::make_shared<desktop::AsyncTextureLoader>());
//   auto tex = TextureManager::LoadTextureAsync(path, false, 1080, 1920);  // filled later
//   TextureManager::UnloadTexture(tex);
// Without a native loader, pictures are decoded on the calling thread. With one, a load
// returns at once a transparent placeholder of the preload size (4 x 4 above 256 x 256
// pixels: a full-size one costs the main thread milliseconds); the loader answers on its own thread
// with OnTextureLoad / OnTextureFail, the table of loads in progress is touched only under
// its lock, and the pixels reach the texture on the main thread (the one hand-off), so the
// main thread never decodes. A texture unloaded before its answer is never filled.
// Every texture made here is clamped and never saved; a load that gives nothing gives a
// 4 x 4 transparent placeholder. Does not do: mipmaps (the flag is passed on, unused),
// network addresses (see TextureProviderWWW).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace foundation {

using NativeTextureHandle = std::uint64_t;  // 0: none

struct TextureInfo {
  bool exist = false;
  int width = 0;
  int height = 0;
};

class ITextureLoader {
 public:
  // (request handle, new native texture handle); called on any thread.
  using Callback = std::function<void(NativeTextureHandle request, NativeTextureHandle texture)>;
  virtual ~ITextureLoader() = default;
  virtual void Init(Callback onLoad, Callback onFail) = 0;
  [[nodiscard]] virtual TextureInfo GetInfo(const std::string& imagePath) = 0;
  virtual NativeTextureHandle LoadTexture(const std::string& imagePath, bool doMipMaps) = 0;
  virtual NativeTextureHandle LoadTextureAsync(const std::string& imagePath, bool doMipMaps) = 0;
  virtual void ReleaseTexture(NativeTextureHandle handle) = 0;
  virtual void Deinit() = 0;
  // This engine's textures keep their pixels: the decoded picture behind a handle, moved
  // out (main thread). Null when the handle has none (released, failed).
  virtual std::optional<engine::Image> TakePixels(NativeTextureHandle handle) = 0;
};

class TextureManager {
 public:
  // Null is ignored; the previous loader is shut down; Initialize runs again on next use.
  static void RegisterLoader(std::shared_ptr<ITextureLoader> newLoader);
  static void Initialize();
  [[nodiscard]] static bool IsExistExternalLoader();

  [[nodiscard]] static std::shared_ptr<engine::Texture> LoadTexture(const std::string& imagePath, bool doMipMaps);
  [[nodiscard]] static std::shared_ptr<engine::Texture> LoadTextureAsync(const std::string& imagePath, bool doMipMaps,
                                                                         int preloadWidth, int preloadHeight);
  static void UnloadTexture(const std::shared_ptr<engine::Texture>& texture);
  // Null: a 4 x 4 transparent texture. Marks it never saved and clamped.
  static std::shared_ptr<engine::Texture> SetupTexture(std::shared_ptr<engine::Texture> texture, bool doMipMaps);

  // Loads handed to the native loader and not answered yet.
  [[nodiscard]] static std::size_t LoadingCount();
  // Answers that reached their texture / failed (tests, debug page).
  [[nodiscard]] static std::size_t FilledCount();
  [[nodiscard]] static std::size_t FailedCount();
  // The native loader answers "file://" or plain paths; the prefix is dropped here.
  [[nodiscard]] static std::string LocalPath(const std::string& imagePath);
};

}  // namespace foundation
