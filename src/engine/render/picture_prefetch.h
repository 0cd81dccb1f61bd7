// Pictures decoded ahead of need on a worker thread, so that the first frame of a new
// level does not stop to rasterise its background (a 1000 x 1780 SVG takes tens of ms);
// the worker starts on a request two frames after it (see Request).
//   PicturePrefetch::Get().Request("prefabs/backs/desert.json");  // during the round before
//   ... later the sprite loader finds the picture decoded and only wraps it.
// A request names an asset path under assets/: a picture (.svg, .png) is decoded itself;
// a JSON asset (prefab, sprite) is read, on the calling thread, for the pictures and JSON
// assets it names, and those are followed in turn; what the asset cache holds already is
// skipped. Decoding uses the SVG raster of the time of the request (SvgRaster(): the
// runtime's scale, fitted to a window). The sprite loader takes a picture at most once; one
// still being decoded is waited for, one only queued is decoded on the spot instead.
// Does not do: build objects or textures (main thread only), or keep pictures nobody took
// beyond the runtime (the worker stops and joins with it).
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class PicturePrefetch {
 public:
  PicturePrefetch();
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The current runtime's prefetcher (made on first use; the thread starts with the
  // first request).
  [[nodiscard]] static PicturePrefetch& Get();
  // The current runtime's, or null when nothing was ever requested.
  [[nodiscard]] static PicturePrefetch* TryGet();

  // Queues the pictures of `assetPath` (path under assets/). Main thread. Decoding starts
  // two drawn frames later: a request made as a level changes would otherwise decode while
  // the left level's pictures are still held and the new ones are being uploaded.
  void Request(const std::string& assetPath);
  // The render system calls it once a frame (main thread).
  void FrameDrawn();
  // The picture of `file` decoded at `raster`, when it was prefetched; it is handed over
  // once. Waits while that very file is being decoded.
  [[nodiscard]] std::optional<DecodedPicture> Take(const std::filesystem::path& file, const RasterSize& raster);
  // Blocks until nothing is queued or being decoded (tests and benchmarks).
  void WaitIdle();
  // Pictures decoded so far and not yet taken.
  [[nodiscard]] int ReadyCount();
  // Pictures asked for that wait for the frames after their request.
  [[nodiscard]] int HeldCount();

 private:
  enum class State { Queued, Decoding, Done };
  struct Entry {
    State state = State::Queued;
    RasterSize raster;
    std::optional<DecodedPicture> picture;  // Done: the picture, or nothing when it did not decode
  };
  void Run();
  void StartLocked();  // mutex held
  // Main thread. `seen`: JSON files read by this request (an asset named twice, or a
  // cycle); a later request reads them again, since what they name may have left the cache.
  void Collect(const std::string& assetPath, int depth, std::set<std::filesystem::path>& seen);

  std::filesystem::path assetsDir;
  std::mutex mutex;
  std::condition_variable changed;
  // Files still to be decoded. A vector that keeps its room: they join it in a frame of
  // play (two after the request), where a deque would allocate a block now and then.
  std::vector<std::filesystem::path> pictures;
  std::deque<std::pair<std::filesystem::path, long long>> held;  // and the frame they were asked for in
  long long framesDrawn = 0;
  std::map<std::filesystem::path, Entry> entries;
  RasterSize raster;  // of the request being collected; main thread
  bool stop = false;
  int busy = 0;  // items the worker holds outside the queues
  std::thread worker;
};

}  // namespace engine
