// Textures by path with one provider per path, from three sources: the application's
// resources, files in the data folder (through TextureHelper), and HTTPS addresses.
//   TextureCache::LoadTextureAsync(url, TextureDataSource::WWW, TextureFormat::RGBA32, false,
//                                  [](std::shared_ptr<engine::Texture> t) { ... });
//   TextureCache::UnloadUnused();   // on a memory warning: textures nobody else holds
// A provider loads once; callers that ask while it loads are all answered when it ends
// (each once); a load that ends with nobody waiting is dropped at once. Downloads are
// HTTPS GETs with the engine's rules (verification, timeouts) and a 16 MiB cap; a failed
// or undecodable answer is one log line and a null texture for the waiting callers.
// TextureHelper loads a picture file synchronously and premultiplies RGBA pictures.
// Main thread. Does not do: disk caching of downloads, or texture formats beyond RGBA
// (the format is recorded, pixels stay RGBA).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/web/web.h"
#include "foundation/callback_cache.h"
#include "foundation/singleton.h"

namespace foundation {

enum class TextureDataSource { WWW = 1, Resources = 2, StreamingAssets = 3 };
enum class TextureState { NotLoaded = 0, Loading = 1, Loaded = 2 };
// The engine formats a caller may ask for.
enum class TextureFormat { RGBA32, ARGB32, RGB565, Alpha8 };

using TextureCallback = std::function<void(std::shared_ptr<engine::Texture>)>;

class TextureProvider {
 public:
  explicit TextureProvider(std::string path) : url(std::move(path)) {}
  virtual ~TextureProvider() = default;

  [[nodiscard]] const std::shared_ptr<engine::Texture>& Texture() const { return texture; }
  [[nodiscard]] bool IsLoaded() const { return state == TextureState::Loaded; }
  [[nodiscard]] bool InProgress() const { return state == TextureState::Loading; }
  [[nodiscard]] TextureState State() const { return state; }
  [[nodiscard]] const std::string& Url() const { return url; }

  virtual std::shared_ptr<engine::Texture> Load(const std::string& path, TextureFormat format, bool mipmaps) = 0;
  virtual void LoadAsync(const std::string& path, TextureFormat format, bool mipmaps, TextureCallback callback);
  virtual void UnloadTexture();
  // Stops a running load and drops its waiting callers.
  void StopLoading();

 protected:
  // Starts the asynchronous load; Finish(texture) ends it.
  virtual void StartAsync(const std::string& path, TextureFormat format, bool mipmaps) = 0;
  void Finish(std::shared_ptr<engine::Texture> result);

  std::string url;
  std::shared_ptr<engine::Texture> texture;
  TextureState state = TextureState::NotLoaded;
  CallbackCache<std::shared_ptr<engine::Texture>> callbacks;
  std::uint64_t generation = 0;  // a stopped load's late answer is ignored
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class TextureProviderResources final : public TextureProvider {
 public:
  using TextureProvider::TextureProvider;
  std::shared_ptr<engine::Texture> Load(const std::string& path, TextureFormat format, bool mipmaps) override;

 protected:
  void StartAsync(const std::string& path, TextureFormat format, bool mipmaps) override;
};

class TextureProviderStream final : public TextureProvider {
 public:
  using TextureProvider::TextureProvider;
  std::shared_ptr<engine::Texture> Load(const std::string& path, TextureFormat format, bool mipmaps) override;

 protected:
  void StartAsync(const std::string& path, TextureFormat format, bool mipmaps) override;
};

class TextureProviderWWW final : public TextureProvider {
 public:
  static constexpr std::size_t kMaxPictureBytes = 16u << 20;
  using TextureProvider::TextureProvider;
  // A download cannot be waited for on the main thread: null (logged); use LoadAsync.
  std::shared_ptr<engine::Texture> Load(const std::string& path, TextureFormat format, bool mipmaps) override;
  // Options of every download (tests trust their own CA).
  static void SetWebOptions(engine::WebOptions options);

 protected:
  void StartAsync(const std::string& path, TextureFormat format, bool mipmaps) override;
};

class TextureCache {
 public:
  static std::shared_ptr<engine::Texture> LoadTexture(const std::string& path, TextureDataSource source,
                                                      TextureFormat format, bool mipmaps);
  static void LoadTextureAsync(const std::string& path, TextureDataSource source, TextureFormat format, bool mipmaps,
                               TextureCallback callback);
  static void UnloadTexture(const std::string& path);
  static void UnloadTexture(const std::shared_ptr<engine::Texture>& texture);
  // The provider of `path`, made for `source` on first use.
  static TextureProvider& GetProviderForPath(const std::string& path, TextureDataSource source);
  [[nodiscard]] static bool HasIncompleteDownloads();
  // A data-folder path for StreamingAssets sources; others unchanged.
  [[nodiscard]] static std::string PlatformPath(const std::string& path);
  // Unloads every loaded texture that nobody but the cache holds; returns how many.
  static int UnloadUnused();
  [[nodiscard]] static std::size_t ProviderCount();
};

class TextureHelper final : public SingletonBehaviour<TextureHelper> {
  PINATA_TYPE(TextureHelper)
 public:
  enum Format { Format_RGBA32 = 0, Format_RGB16 = 8, Format_A8 = 16 };
  static constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

  // The picture at `imagePath` (a path or "file://" address); null on error, logged as
  // "File <path> load error :: why". RGBA32 and ARGB32 pictures are premultiplied.
  [[nodiscard]] std::shared_ptr<engine::Texture> LoadImageToTexture(const std::string& imagePath, bool doMipMaps,
                                                                    TextureFormat curFormat);
  // Calls `callback` at once with the result; the load key is empty.
  std::string LoadImageToTextureAsync(const std::string& imagePath, const TextureCallback& callback, bool doMipMaps,
                                      TextureFormat curFormat);
  void CancelLoadAsync(const std::string& loadKey);
  void UnloadTexture(const std::shared_ptr<engine::Texture>&) {}
  // A native loader's answer {"texturePtr", "width", "height", "loadKey"}; no request is
  // ever registered here, so it only checks and logs.
  void Native_AsyncLoadCallback(const std::string& json);
  [[nodiscard]] static Format TextureFormatToInternal(TextureFormat format);
  // r, g, b times a, in place.
  static void Premultiply(engine::Image& image);

 private:
  struct AsyncRequest {
    TextureCallback callback;
    bool doMipMaps = false;
    TextureFormat textureFormat = TextureFormat::RGBA32;
    std::string path;
  };
  std::map<std::string, AsyncRequest> requests;
};

}  // namespace foundation
