// The desktop's native texture loader: pictures are decoded on worker threads (SDL2_image
// through the engine) and the finished pixels wait under a lock until the texture manager
// takes them on the main thread.
//   foundation::TextureManager::RegisterLoader(std::make_shared<AsyncTextureLoader>(2));
// Handles are never reused; a handle released before its decode ends gets no answer.
// Files above 64 MiB or that do not decode are answered with OnTextureFail. Deinit stops
// the workers (queued loads are dropped, running decodes finish first).
// Does not do: network addresses (the texture cache's WWW provider does), mipmaps.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/assets/texture_manager.h"

namespace desktop {

class AsyncTextureLoader final : public foundation::ITextureLoader {
 public:
  explicit AsyncTextureLoader(int workers = 2) : workerCount(workers < 1 ? 1 : workers) {}
  ~AsyncTextureLoader() override { Deinit(); }

  void Init(Callback onLoad, Callback onFail) override;
  [[nodiscard]] foundation::TextureInfo GetInfo(const std::string& imagePath) override;
  foundation::NativeTextureHandle LoadTexture(const std::string& imagePath, bool doMipMaps) override;
  foundation::NativeTextureHandle LoadTextureAsync(const std::string& imagePath, bool doMipMaps) override;
  void ReleaseTexture(foundation::NativeTextureHandle handle) override;
  void Deinit() override;
  std::optional<engine::Image> TakePixels(foundation::NativeTextureHandle handle) override;

  // Decodes finished and not yet taken or released (tests).
  [[nodiscard]] std::size_t HeldPictures();

 private:
  struct Job {
    foundation::NativeTextureHandle handle;
    std::string path;
  };
  void Work();
  std::optional<engine::Image> Decode(const std::string& path);

  int workerCount;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> queue;
  std::set<foundation::NativeTextureHandle> live;  // requested and not released
  std::map<foundation::NativeTextureHandle, engine::Image> done;
  std::vector<std::thread> workers;
  Callback onLoad, onFail;
  foundation::NativeTextureHandle lastHandle = 0;
  bool stopping = false;
};

}  // namespace desktop
