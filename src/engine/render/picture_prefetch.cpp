/*
 * Decodes image files on a worker thread and hands each result over once. Request collects paths
 * into held, FrameDrawn moves them to pictures when their frames have passed, and Run decodes them
 * one at a time; Take removes the finished entry. The entries map tracks a file's state along the
 * way. One mutex guards these containers, and one condition variable wakes both the worker and the
 * callers waiting on it.
 */
#include "engine/render/picture_prefetch.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 8;                       // JSON assets naming JSON assets
constexpr std::uintmax_t kMaxJsonBytes = 4u << 20;  // designer files are far smaller

bool IsPicture(const std::filesystem::path& p) {
  auto e = p.extension().string();
  // The unsigned char parameter matters: passing a negative char to tolower is undefined.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e == ".svg" || e == ".png";
}

bool IsJson(const std::filesystem::path& p) { return p.extension() == ".json"; }

// Visits string values at any nesting; object keys are not passed on.
template <class Fn>
void ForEachString(const Json& j, Fn&& fn) {
  if (j.is_string()) {
    fn(j.get_ref<const std::string&>());
  } else if (j.is_structured()) {
    for (const auto& v : j) ForEachString(v, fn);
  }
}

}  // namespace

PicturePrefetch::PicturePrefetch() : assetsDir(Runtime::Current().AssetsDir()) {}

PicturePrefetch::~PicturePrefetch() {
  {
    // Setting stop under the mutex means the worker cannot miss it between testing its condition
    // and going to sleep. The join then waits for a decode in progress, while files still queued
    // are dropped.
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  if (worker.joinable()) worker.join();
}

PicturePrefetch& PicturePrefetch::Get() { return Runtime::Current().Module<PicturePrefetch>(); }

PicturePrefetch* PicturePrefetch::TryGet() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->TryModule<PicturePrefetch>() : nullptr;
}

void PicturePrefetch::Request(const std::string& assetPath) {
  if (assetPath.empty()) return;
  // Written without the lock because the worker does not read this member; it uses the copy stored
  // in each entry.
  raster = SvgRaster();
  std::set<std::filesystem::path> seen;
  Collect(assetPath, 0, seen);
}

void PicturePrefetch::FrameDrawn() {
  std::lock_guard lock(mutex);
  // Counts even when nothing is held, since Collect stamps paths with this number. A path stamped
  // 10 moves on in the call that raises it to 12, and as stamps only grow along the queue,
  // checking the front is enough.
  ++framesDrawn;
  if (held.empty()) return;
  // Two frames on, what the requesting frame loaded is uploaded and what it left is let go.
  while (!held.empty() && held.front().second + 2 <= framesDrawn) {
    pictures.push_back(std::move(held.front().first));
    held.pop_front();
  }
  StartLocked();
}

void PicturePrefetch::StartLocked() {
  if (pictures.empty()) return;
  if (!worker.joinable())
    worker = std::thread([this] {
      Run();
      EndDecodingThread();
    });
  changed.notify_all();
}

void PicturePrefetch::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [&] { return stop || !pictures.empty(); });
    if (stop) return;
    std::filesystem::path file = std::move(pictures.front());
    pictures.erase(pictures.begin());
    auto it = entries.find(file);
    // The entry may be gone or already handled by the time its path comes up; such a path is
    // skipped.
    if (it == entries.end() || it->second.state != State::Queued) continue;
    it->second.state = State::Decoding;
    const RasterSize wanted = it->second.raster;
    ++busy;
    // Decoding runs unlocked so that the main thread can keep queueing and taking other files. The
    // iterator stays valid meanwhile, as std::map leaves it untouched when other entries come and
    // go.
    lock.unlock();
    std::optional<DecodedPicture> picture = LoadPictureFile(file, wanted);  // logs when it does not decode
    lock.lock();
    --busy;
    // Take waits for a decoding entry and never erases it meanwhile.
    it->second.picture = std::move(picture);
    it->second.state = State::Done;
    changed.notify_all();
  }
}

void PicturePrefetch::Collect(const std::string& assetPath, int depth, std::set<std::filesystem::path>& seen) {
  // What the asset cache holds is decoded already (shared coins, effects, sounds).
  if (depth > kMaxDepth || AssetDatabase::IsLoaded(assetPath)) return;
  const std::filesystem::path file = assetsDir / assetPath;
  std::error_code ec;
  if (IsPicture(file)) {
    std::lock_guard lock(mutex);
    // A file that already has an entry keeps the raster of its first request, even if this one
    // differs; Take compares the two.
    if (entries.count(file) || !std::filesystem::is_regular_file(file, ec)) return;
    entries[file] = Entry{State::Queued, raster, std::nullopt};
    held.emplace_back(file, framesDrawn);
    pictures.reserve(pictures.size() + held.size());  // here, not in the frame they move over
    return;
  }
  // The failed insert ends cycles: if A names B and B names A, the second visit to A stops here.
  if (!IsJson(file) || !seen.insert(file).second) return;
  auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxJsonBytes) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A broken file is the loader's to report when it is really loaded; here it only
  // means nothing is prefetched.
  Json j = Json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) return;
  ForEachString(j, [&](const std::string& s) {
    std::filesystem::path p(s);
    // Any string that looks like a relative picture or JSON path is followed, and it resolves
    // against the assets directory, not the folder of the file naming it.
    if (p.is_relative() && (IsPicture(p) || IsJson(p))) Collect(s, depth + 1, seen);
  });
}

std::optional<DecodedPicture> PicturePrefetch::Take(const std::filesystem::path& file, const RasterSize& wanted) {
  std::unique_lock lock(mutex);
  auto it = entries.find(file);
  if (it == entries.end()) return std::nullopt;
  if (it->second.state == State::Queued) {
    // Not started: the caller decodes it now rather than wait behind the others.
    pictures.erase(std::remove(pictures.begin(), pictures.end(), file), pictures.end());
    std::erase_if(held, [&](const auto& h) { return h.first == file; });
    entries.erase(it);
    return std::nullopt;
  }
  changed.wait(lock, [&] { return it->second.state == State::Done; });
  std::optional<DecodedPicture> picture;
  // A picture decoded at another raster is discarded with its entry, and the caller gets nothing,
  // just as after a failed decode.
  if (it->second.raster == wanted) picture = std::move(it->second.picture);
  entries.erase(it);
  return picture;
}

void PicturePrefetch::WaitIdle() {
  std::unique_lock lock(mutex);
  // Skips the two-frame delay, so that waiting does not depend on frames being drawn.
  for (auto& h : held) pictures.push_back(std::move(h.first));
  held.clear();
  StartLocked();
  // An empty queue is not enough: the file being decoded has left it already and shows only in
  // busy.
  changed.wait(lock, [&] { return pictures.empty() && busy == 0; });
}

int PicturePrefetch::HeldCount() {
  std::lock_guard lock(mutex);
  return static_cast<int>(held.size());
}

int PicturePrefetch::ReadyCount() {
  std::lock_guard lock(mutex);
  // Entries whose decode failed are Done as well and count here.
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [](const auto& e) { return e.second.state == State::Done; }));
}

}  // namespace engine
