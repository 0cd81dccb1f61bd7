#include "foundation/assets/texture_manager.h"

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/main_thread.h"

namespace foundation {

namespace {

// Shared with the loader's threads: the table of loads in progress and the way back.
struct LoadingTable {
  std::mutex mutex;
  std::map<NativeTextureHandle, std::weak_ptr<engine::Texture>> loadingTextures;
  MainThread main;
  std::weak_ptr<ITextureLoader> loader;
  std::atomic<std::size_t> filled{0};
  std::atomic<std::size_t> failed{0};
};

struct TextureManagerState {
  bool initialized = false;
  std::shared_ptr<ITextureLoader> externalLoader;
  std::shared_ptr<LoadingTable> table = std::make_shared<LoadingTable>();
  // Native handle of each texture made through the loader (main thread).
  std::map<const engine::Texture*, NativeTextureHandle> handles;
  ~TextureManagerState() {
    if (externalLoader && initialized) externalLoader->Deinit();
  }
};
TextureManagerState& State() { return engine::Runtime::Current().Module<TextureManagerState>(); }

// A full-size placeholder costs the main thread milliseconds (allocating, clearing and
// later freeing megabytes), so large preload sizes get the small one.
constexpr long long kMaxPlaceholderPixels = 256LL * 256LL;

std::shared_ptr<engine::Texture> Placeholder(int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPlaceholderPixels) w = h = 4;
  return engine::Texture::FromImage(engine::Image::Filled(w, h, engine::Color32{0, 0, 0, 0}));
}

// Runs on the loader's thread: only the table is touched, under its lock; the texture is
// reached on the main thread, where it may also be released.
void Answer(const std::shared_ptr<LoadingTable>& table, NativeTextureHandle request, NativeTextureHandle native,
            bool ok) {
  std::weak_ptr<engine::Texture> target;
  {
    std::lock_guard lock(table->mutex);
    auto it = table->loadingTextures.find(request);
    if (it == table->loadingTextures.end()) return;  // unloaded meanwhile
    target = std::move(it->second);
    table->loadingTextures.erase(it);
  }
  std::weak_ptr<LoadingTable> weakTable = table;
  table->main.Post([weakTable, target = std::move(target), native, ok] {
    auto t = weakTable.lock();
    auto tex = target.lock();
    if (!t || !tex) return;
    auto loader = t->loader.lock();
    std::optional<engine::Image> pixels = ok && loader ? loader->TakePixels(native) : std::nullopt;
    if (!pixels || pixels->Empty()) {
      t->failed.fetch_add(1);
      return;  // the placeholder stays
    }
    tex->SetPixels(std::move(*pixels));
    t->filled.fetch_add(1);
  });
}

}  // namespace

std::string TextureManager::LocalPath(const std::string& imagePath) {
  constexpr std::string_view prefix = "file://";
  return imagePath.rfind(prefix, 0) == 0 ? imagePath.substr(prefix.size()) : imagePath;
}

void TextureManager::RegisterLoader(std::shared_ptr<ITextureLoader> newLoader) {
  if (!newLoader) return;
  auto& s = State();
  if (s.externalLoader && s.initialized) s.externalLoader->Deinit();
  s.externalLoader = std::move(newLoader);
  s.initialized = false;
}

void TextureManager::Initialize() {
  auto& s = State();
  if (s.initialized) return;
  s.initialized = true;
  if (!s.externalLoader) return;
  s.table->main = MainThread::Current();
  s.table->loader = s.externalLoader;
  std::weak_ptr<LoadingTable> weak = s.table;
  s.externalLoader->Init(
      [weak](NativeTextureHandle request, NativeTextureHandle native) {
        if (auto t = weak.lock()) Answer(t, request, native, true);
      },
      [weak](NativeTextureHandle request, NativeTextureHandle native) {
        if (auto t = weak.lock()) Answer(t, request, native, false);
      });
}

bool TextureManager::IsExistExternalLoader() { return State().externalLoader != nullptr; }

std::shared_ptr<engine::Texture> TextureManager::LoadTexture(const std::string& imagePath, bool doMipMaps) {
  Initialize();
  auto& s = State();
  std::shared_ptr<engine::Texture> tex;
  if (s.externalLoader) {
    NativeTextureHandle h = s.externalLoader->LoadTexture(imagePath, doMipMaps);
    auto pixels = h ? s.externalLoader->TakePixels(h) : std::nullopt;
    if (pixels && !pixels->Empty()) {
      tex = engine::Texture::FromImage(std::move(*pixels));
      s.handles[tex.get()] = h;
    } else if (h) {
      s.externalLoader->ReleaseTexture(h);
    }
  } else {
    if (auto image = engine::LoadImageFile(LocalPath(imagePath))) tex = engine::Texture::FromImage(std::move(*image));
  }
  // Decoded from a file: once a backend holds its copy the texture lets its pixels go and
  // decodes them again from the file when asked (the splash is 8 MB a copy).
  if (tex) tex->SetSourceFile(LocalPath(imagePath), engine::RasterSize{}, tex->Width(), tex->Height());
  if (!tex) engine::Log::Warning("TextureManager: cannot load " + imagePath + "; a placeholder stands in");
  return SetupTexture(std::move(tex), doMipMaps);
}

std::shared_ptr<engine::Texture> TextureManager::LoadTextureAsync(const std::string& imagePath, bool doMipMaps,
                                                                  int preloadWidth, int preloadHeight) {
  Initialize();
  auto& s = State();
  if (!s.externalLoader) return LoadTexture(imagePath, doMipMaps);
  auto tex = SetupTexture(Placeholder(preloadWidth, preloadHeight), doMipMaps);
  NativeTextureHandle h = 0;
  {
    // Held across the request so an answer from a fast loader finds its entry.
    std::lock_guard lock(s.table->mutex);
    h = s.externalLoader->LoadTextureAsync(imagePath, doMipMaps);
    if (h) s.table->loadingTextures[h] = tex;
  }
  if (h) s.handles[tex.get()] = h;
  else engine::Log::Warning("TextureManager: the native loader refused " + imagePath + "; a placeholder stands in");
  return tex;
}

void TextureManager::UnloadTexture(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return;
  auto& s = State();
  auto it = s.handles.find(texture.get());
  if (it == s.handles.end()) return;
  NativeTextureHandle h = it->second;
  s.handles.erase(it);
  {
    std::lock_guard lock(s.table->mutex);
    s.table->loadingTextures.erase(h);
  }
  if (s.externalLoader) s.externalLoader->ReleaseTexture(h);
}

std::shared_ptr<engine::Texture> TextureManager::SetupTexture(std::shared_ptr<engine::Texture> texture, bool) {
  if (!texture) texture = Placeholder(4, 4);
  texture->SetDontSave(true);
  texture->SetWrapMode(engine::TextureWrapMode::Clamp);
  return texture;
}

std::size_t TextureManager::LoadingCount() {
  auto& s = State();
  std::lock_guard lock(s.table->mutex);
  return s.table->loadingTextures.size();
}
std::size_t TextureManager::FilledCount() { return State().table->filled.load(); }
std::size_t TextureManager::FailedCount() { return State().table->failed.load(); }

}  // namespace foundation
