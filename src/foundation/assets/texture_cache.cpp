/*
 * Keeps one texture provider per path and runs each through not loaded, loading and loaded.
 * TextureCache finds or makes the provider. The base class then queues callers and calls the
 * source's StartAsync, whose result comes back through Finish to everyone waiting. Resource loads
 * answer from a posted job, files within the call itself, and downloads when the web request ends.
 * A generation counter, raised by every stop, lets late resource and download answers be
 * recognised and ignored. TextureHelper does the file reading, decoding and alpha
 * premultiplication.
 */
#include "foundation/assets/texture_cache.h"

#include <filesystem>
#include <fstream>
#include <span>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/assets/texture_manager.h"
#include "foundation/main_thread.h"
#include "foundation/utils/path_utils.h"

namespace foundation {

namespace {

struct CacheState {
  std::map<std::string, std::unique_ptr<TextureProvider>> providers;
  // These defaults cap a download at 16 MiB and 20 seconds in total. SetWebOptions replaces the
  // whole object, so a caller who wants these limits has to set them again.
  engine::WebOptions wwwOptions = [] {
    engine::WebOptions o;
    o.maxBytes = TextureProviderWWW::kMaxPictureBytes;
    o.totalTimeoutMs = 20000;
    return o;
  }();
};
CacheState& Cache() { return engine::Runtime::Current().Module<CacheState>(); }

std::shared_ptr<engine::Texture> ResourceTexture(const std::string& path) {
  auto asset = engine::Resources::Load<engine::Asset>(path);
  // The path may name a plain texture or a sprite; a sprite answers with its texture. A null asset
  // fails both casts and ends as null.
  if (auto t = std::dynamic_pointer_cast<engine::Texture>(asset)) return t;
  if (auto s = std::dynamic_pointer_cast<engine::Sprite>(asset)) return s->GetTexture();
  return nullptr;
}

}  // namespace

// ---- provider base -----------------------------------------------------------------

void TextureProvider::LoadAsync(const std::string& path, TextureFormat format, bool mipmaps, TextureCallback callback) {
  // Loaded may also mean a null texture from a failed load. That answer is repeated, without a new
  // attempt, until UnloadTexture() resets the state.
  if (state == TextureState::Loaded) {
    if (callback) callback(texture);
    return;
  }
  // A caller that asks while the load runs waits for the same answer.
  if (callback) callbacks.AddCallback(url, Action<std::shared_ptr<engine::Texture>>(std::move(callback)));
  if (state == TextureState::Loading) return;
  // State and callback must be in place before StartAsync: a file load calls Finish before
  // StartAsync returns, and Finish ignores any result that arrives outside the Loading state.
  state = TextureState::Loading;
  StartAsync(path, format, mipmaps);
}

void TextureProvider::Finish(std::shared_ptr<engine::Texture> result) {
  if (state != TextureState::Loading) return;
  texture = std::move(result);
  // Set before the callbacks run, so a callback that asks for the same path again is answered at
  // once instead of starting another load.
  state = TextureState::Loaded;
  if (!callbacks.Call(url, texture)) UnloadTexture();  // nobody waits any more
}

void TextureProvider::UnloadTexture() {
  // Stopping comes first, so that a resource or download answer still on its way cannot refill the
  // provider after it was emptied.
  StopLoading();
  if (texture) TextureManager::UnloadTexture(texture);
  texture.reset();
  state = TextureState::NotLoaded;
}

void TextureProvider::StopLoading() {
  // Pending jobs carry the number they started with: one started at 4 finds 5 after a stop and
  // gives up.
  ++generation;
  callbacks.RemoveAll(url);
  // A loaded provider stays loaded; only a running load falls back to NotLoaded.
  if (state == TextureState::Loading) state = TextureState::NotLoaded;
}

// ---- resources ---------------------------------------------------------------------

std::shared_ptr<engine::Texture> TextureProviderResources::Load(const std::string& path, TextureFormat, bool) {
  // A synchronous request overtakes a pending one: the posted job becomes stale and its waiting
  // callers are dropped. The state is then NotLoaded, so the load below runs.
  StopLoading();
  if (state != TextureState::Loaded) {
    texture = ResourceTexture(path);
    state = TextureState::Loaded;
  }
  return texture;
}

void TextureProviderResources::StartAsync(const std::string& path, TextureFormat, bool) {
  // Resources are local: the answer comes in the next frame, as an engine load would.
  std::weak_ptr<bool> life = alive;
  std::uint64_t gen = generation;
  MainThread::Current().Post([this, life, gen, path] {
    // The lifetime test has to come first, because reading generation goes through this, which is
    // gone once the provider is destroyed.
    if (life.expired() || gen != generation) return;
    Finish(ResourceTexture(path));
  });
}

// ---- files -------------------------------------------------------------------------

std::shared_ptr<engine::Texture> TextureProviderStream::Load(const std::string& path, TextureFormat format, bool mipmaps) {
  StopLoading();
  if (state != TextureState::Loaded) {
    texture = TextureHelper::Instance()->LoadImageToTexture(path, mipmaps, format);
    state = TextureState::Loaded;
  }
  return texture;
}

void TextureProviderStream::StartAsync(const std::string& path, TextureFormat format, bool mipmaps) {
  // The helper calls back before it returns, so this load is already finished when LoadAsync comes
  // back to its caller.
  TextureHelper::Instance()->LoadImageToTextureAsync(
      path, [this](std::shared_ptr<engine::Texture> t) { Finish(std::move(t)); }, mipmaps, format);
}

// ---- downloads ---------------------------------------------------------------------

void TextureProviderWWW::SetWebOptions(engine::WebOptions options) { Cache().wwwOptions = std::move(options); }

std::shared_ptr<engine::Texture> TextureProviderWWW::Load(const std::string& path, TextureFormat, bool) {
  if (state == TextureState::Loaded) return texture;
  engine::Log::Warning("TextureCache: " + path + " is a download; it is only loaded asynchronously");
  return nullptr;
}

void TextureProviderWWW::StartAsync(const std::string& path, TextureFormat, bool mipmaps) {
  std::weak_ptr<bool> life = alive;
  std::uint64_t gen = generation;
  engine::Web::Get(
      path,
      [this, life, gen, path, mipmaps](const engine::WebResponse& r) {
        // A download can outlive both its request and its provider, so lifetime is tested before
        // any member is read, then the generation.
        if (life.expired() || gen != generation) return;
        std::shared_ptr<engine::Texture> tex;
        if (!r.ok) {
          engine::Log::Warning("TextureCache: download of " + path + " failed: " + r.error);
        } else {
          auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size());
          tex = engine::LoadTextureFromMemory(bytes, path);
          if (tex) tex = TextureManager::SetupTexture(std::move(tex), mipmaps);
          else engine::Log::Warning("TextureCache: " + path + " is not a picture");
        }
        // Reached on failure as well, with a null texture; otherwise the callers would wait
        // forever and the state would stay Loading.
        Finish(std::move(tex));
      },
      Cache().wwwOptions);
}

// ---- cache -------------------------------------------------------------------------

TextureProvider& TextureCache::GetProviderForPath(const std::string& path, TextureDataSource source) {
  // The key is the path as the caller gave it, not the resolved one. The source matters only when
  // the provider is made; later calls with the same path get the existing provider whatever source
  // they name.
  auto& p = Cache().providers[path];
  if (!p) {
    switch (source) {
      case TextureDataSource::WWW: p = std::make_unique<TextureProviderWWW>(path); break;
      case TextureDataSource::Resources: p = std::make_unique<TextureProviderResources>(path); break;
      case TextureDataSource::StreamingAssets: p = std::make_unique<TextureProviderStream>(path); break;
    }
  }
  return *p;
}

std::string TextureCache::PlatformPath(const std::string& path) {
  // Absolute paths and addresses with a scheme are already complete; only relative paths are
  // joined to the data root.
  if (path.empty() || path.front() == '/' || path.find("://") != std::string::npos) return path;
  return PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), path);
}

std::shared_ptr<engine::Texture> TextureCache::LoadTexture(const std::string& path, TextureDataSource source,
                                                           TextureFormat format, bool mipmaps) {
  std::string where = source == TextureDataSource::StreamingAssets ? PlatformPath(path) : path;
  return GetProviderForPath(path, source).Load(where, format, mipmaps);
}

void TextureCache::LoadTextureAsync(const std::string& path, TextureDataSource source, TextureFormat format,
                                    bool mipmaps, TextureCallback callback) {
  std::string where = source == TextureDataSource::StreamingAssets ? PlatformPath(path) : path;
  GetProviderForPath(path, source).LoadAsync(where, format, mipmaps, std::move(callback));
}

void TextureCache::UnloadTexture(const std::string& path) {
  auto& m = Cache().providers;
  // The provider itself stays in the map, emptied, and serves the next request for this path.
  if (auto it = m.find(path); it != m.end()) it->second->UnloadTexture();
}

void TextureCache::UnloadTexture(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return;
  // The search goes on after a match, since several paths can hold the same texture.
  for (auto& [path, p] : Cache().providers)
    if (p->Texture() == texture) p->UnloadTexture();
}

bool TextureCache::HasIncompleteDownloads() {
  // Every source counts here, so a resource load waiting for its posted job also reports true.
  for (auto& [path, p] : Cache().providers)
    if (p->InProgress()) return true;
  return false;
}

int TextureCache::UnloadUnused() {
  int n = 0;
  for (auto& [path, p] : Cache().providers) {
    // A count of 1 means the provider's own reference is the last one. Texture() returns a
    // reference, so the test does not raise the count itself.
    if (p->IsLoaded() && p->Texture() && p->Texture().use_count() == 1) {
      // This empties the provider without erasing it from the map, so the loop's iterator stays
      // valid.
      p->UnloadTexture();
      ++n;
    }
  }
  if (n > 0) engine::Log::Info("TextureCache: " + std::to_string(n) + " unused textures dropped");
  return n;
}

std::size_t TextureCache::ProviderCount() { return Cache().providers.size(); }

// ---- TextureHelper -----------------------------------------------------------------

void TextureHelper::Premultiply(engine::Image& image) {
  // The bound i + 3 leaves out an incomplete pixel at the end of the data.
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    unsigned a = image.rgba[i + 3];
    // Adding 127 rounds to nearest: colour 3 with alpha 128 gives (384 + 127) / 255 = 2, where
    // plain division would give 1. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
    for (int c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
  }
}

std::shared_ptr<engine::Texture> TextureHelper::LoadImageToTexture(const std::string& imagePath, bool doMipMaps,
                                                                   TextureFormat curFormat) {
  std::string local = TextureManager::LocalPath(imagePath);
  auto fail = [&](const std::string& why) {
    engine::Log::Warning("File <" + imagePath + "> load error :: " + why);
    return std::shared_ptr<engine::Texture>();
  };
  if (local.find("://") != std::string::npos) return fail("not a local file");
  std::ifstream in(local, std::ios::binary);
  if (!in) return fail("cannot open the file");
  // Room for what the file holds, not for the largest file allowed (64 MiB zeroed per load).
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(local, ec);
  if (ec) return fail("cannot open the file");
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxPictureFileBytes) return fail("larger than 64 MiB");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read, in case the file became shorter after its size was taken.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  auto image = engine::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), local);
  if (!image) return fail("not a picture");
  // Has to happen before the image is moved into the texture. RGB565 and Alpha8 requests keep
  // their colours as decoded.
  if (curFormat == TextureFormat::RGBA32 || curFormat == TextureFormat::ARGB32) Premultiply(*image);
  return TextureManager::SetupTexture(engine::Texture::FromImage(std::move(*image)), doMipMaps);
}

std::string TextureHelper::LoadImageToTextureAsync(const std::string& imagePath, const TextureCallback& callback,
                                                   bool doMipMaps, TextureFormat curFormat) {
  auto t = LoadImageToTexture(imagePath, doMipMaps, curFormat);
  if (callback) callback(std::move(t));
  return {};
}

void TextureHelper::CancelLoadAsync(const std::string& loadKey) { requests.erase(loadKey); }

void TextureHelper::Native_AsyncLoadCallback(const std::string& json) {
  engine::Json j;
  if (!engine::ParseJsonSafely(json, j, 4096, 4) || !j.is_object() || !j.contains("loadKey") ||
      !j["loadKey"].is_string()) {
    engine::Log::Warning("TextureHelper: unreadable native answer; ignored");
    return;
  }
  auto it = requests.find(j["loadKey"].get<std::string>());
  // Only a non-zero integer counts as a handle; without one the request stays registered.
  bool handle = j.contains("texturePtr") && j["texturePtr"].is_number_integer() && j["texturePtr"].get<long long>() != 0;
  if (it == requests.end() || !handle) return;
  // A request would be answered here; this build never registers one.
  auto cb = std::move(it->second.callback);
  requests.erase(it);
  if (cb) cb(nullptr);
}

TextureHelper::Format TextureHelper::TextureFormatToInternal(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8: return Format_A8;
    case TextureFormat::RGB565: return Format_RGB16;
    // RGBA32 and ARGB32 both end here.
    default: return Format_RGBA32;
  }
}

}  // namespace foundation
