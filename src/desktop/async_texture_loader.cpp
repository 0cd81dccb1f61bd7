/*
 * Turns picture paths into decoded pixels, either on the calling thread or on a pool of worker
 * threads. An asynchronous request gets a handle and a queued job; a worker decodes it without
 * holding the lock, stores the pixels in `done` and reports through the load or fail callback,
 * after which TakePixels moves them out. One mutex guards the queue, the handles and the
 * callbacks, and `live` decides whether a finished decode still has a receiver. Init has to run
 * before asynchronous loads, because without workers they return handle 0.
 */
#include "desktop/async_texture_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace desktop {

namespace {
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

// PNG keeps its size in the first chunk: no decode needed.
bool PngSize(const std::string& head, int& w, int& h) {
  // The 24 bytes are the 8-byte signature, the chunk's length and type (4 each), then the width at
  // 16 and the height at 20.
  if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  // Big-endian: the bytes 0, 0, 1, 0 give 256. The cast through unsigned char stops a byte above
  // 127 from being sign-extended.
  auto be = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(head[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(head[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(head[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(head[at + 3]));
  };
  w = static_cast<int>(be(16));
  h = static_cast<int>(be(20));
  // A value of 2^31 or more turns negative in the cast and is refused here, which sends GetInfo to
  // a full decode.
  return w > 0 && h > 0;
}
}  // namespace

void AsyncTextureLoader::Init(Callback load, Callback fail) {
  std::lock_guard lock(mutex);
  onLoad = std::move(load);
  onFail = std::move(fail);
  stopping = false;
  // A repeated Init only replaces the callbacks; the running pool is kept, not doubled.
  if (workers.empty())
    for (int i = 0; i < workerCount; ++i)
      workers.emplace_back([this] {
        Work();
        engine::EndDecodingThread();
      });
}

void AsyncTextureLoader::Deinit() {
  // The threads are joined with the mutex free: a worker needs it to finish its current job, so
  // joining under the lock would deadlock. A second call finds no threads to join, which lets the
  // destructor follow an explicit Deinit.
  std::vector<std::thread> joining;
  {
    std::lock_guard lock(mutex);
    stopping = true;
    queue.clear();
    joining.swap(workers);
  }
  wake.notify_all();
  for (auto& t : joining) t.join();
  // Cleared only after the join, since a worker ending its last decode may still write to `done`
  // and copy a callback.
  std::lock_guard lock(mutex);
  onLoad = nullptr;
  onFail = nullptr;
  done.clear();
  live.clear();
}

std::optional<engine::Image> AsyncTextureLoader::Decode(const std::string& imagePath) {
  std::string path = foundation::TextureManager::LocalPath(imagePath);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Sized by the file, not by the cap: a buffer of the cap filled with zeros made every
  // load touch 64 MiB (the splash at start-up was most of the window's peak).
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // When the size cannot be read this check is skipped, and the one after the read enforces the
  // cap.
  if (!ec && size > kMaxPictureFileBytes) {
    engine::Log::Warning("TextureLoader (desktop): " + path + " is larger than 64 MiB; not loaded");
    return std::nullopt;
  }
  // One byte more than the file claims, so a file that grew past the cap is still caught.
  std::string bytes(ec ? kMaxPictureFileBytes + 1 : std::min<std::uintmax_t>(size + 1, kMaxPictureFileBytes + 1), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMaxPictureFileBytes) {
    engine::Log::Warning("TextureLoader (desktop): " + path + " is larger than 64 MiB; not loaded");
    return std::nullopt;
  }
  return engine::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path);
}

// A PNG costs a 24-byte read, and its answer does not show that the rest of the file decodes.
// Other files are decoded in full just to learn their size.
foundation::TextureInfo AsyncTextureLoader::GetInfo(const std::string& imagePath) {
  std::ifstream in(foundation::TextureManager::LocalPath(imagePath), std::ios::binary);
  if (!in) return {};
  std::string head(24, '\0');
  in.read(head.data(), 24);
  head.resize(static_cast<std::size_t>(in.gcount()));
  int w = 0, h = 0;
  if (PngSize(head, w, h)) return {true, w, h};
  auto image = Decode(imagePath);
  return image ? foundation::TextureInfo{true, image->width, image->height} : foundation::TextureInfo{};
}

// The pixels are already in `done` when the handle is returned, and no callback is called. Handles
// start at 1, so 0 can mean failure.
foundation::NativeTextureHandle AsyncTextureLoader::LoadTexture(const std::string& imagePath, bool) {
  auto image = Decode(imagePath);
  if (!image) return 0;
  std::lock_guard lock(mutex);
  foundation::NativeTextureHandle h = ++lastHandle;
  live.insert(h);
  done[h] = std::move(*image);
  return h;
}

foundation::NativeTextureHandle AsyncTextureLoader::LoadTextureAsync(const std::string& imagePath, bool) {
  foundation::NativeTextureHandle h = 0;
  {
    std::lock_guard lock(mutex);
    if (workers.empty() || stopping) return 0;
    h = ++lastHandle;
    live.insert(h);
    queue.push_back({h, imagePath});
  }
  wake.notify_one();
  return h;
}

// A handle can be queued, decoding or done. Erasing it from `live` covers the decoding case,
// because Work looks there before it stores anything.
void AsyncTextureLoader::ReleaseTexture(foundation::NativeTextureHandle handle) {
  std::lock_guard lock(mutex);
  live.erase(handle);
  done.erase(handle);
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (it->handle == handle) {
      queue.erase(it);
      break;
    }
  }
}

// Moves the pixels out, so a second call for the same handle gets nothing; the handle itself stays
// live until ReleaseTexture.
std::optional<engine::Image> AsyncTextureLoader::TakePixels(foundation::NativeTextureHandle handle) {
  std::lock_guard lock(mutex);
  auto it = done.find(handle);
  if (it == done.end()) return std::nullopt;
  engine::Image image = std::move(it->second);
  done.erase(it);
  return image;
}

std::size_t AsyncTextureLoader::HeldPictures() {
  std::lock_guard lock(mutex);
  return done.size();
}

void AsyncTextureLoader::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex);
      // The predicate covers spurious wake-ups and a notification sent before this thread began to
      // wait.
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (stopping) return;
      job = std::move(queue.front());
      queue.pop_front();
    }
    auto image = Decode(job.path);  // off the lock: the long part
    Callback answer;
    {
      std::lock_guard lock(mutex);
      if (!live.count(job.handle)) continue;  // released meanwhile: nobody to answer
      // A picture that decodes to no pixels counts as a failure.
      if (image && !image->Empty()) {
        done[job.handle] = std::move(*image);
        // Copied under the lock, as Init may replace the member while this worker is about to call
        // it.
        answer = onLoad;
      } else {
        answer = onFail;
      }
    }
    // Outside our lock: the manager takes its own.
    if (answer) answer(job.handle, job.handle);
  }
}

}  // namespace desktop
