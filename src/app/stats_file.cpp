#include "app/stats_file.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/frame_stats.h"

// AddressSanitizer and ThreadSanitizer own malloc themselves, and a second definition
// crashes them at start-up (ours runs before their runtime is ready): sanitizer builds
// (scripts/soak.sh, scripts/fuzz.sh) count no allocations.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PINATA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PINATA_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef PINATA_COUNT_ALLOCATIONS
#define PINATA_COUNT_ALLOCATIONS 1
#endif

// Every heap allocation of the program passes here (Box2D, SDL and the C++ runtime all
// end in malloc), counted for the allocations column: one relaxed increment each.
namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
std::FILE* gFile = nullptr;
}  // namespace

#if PINATA_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

extern "C" void* malloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t a, std::size_t b) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }
#endif

namespace app {

bool StartStatsFile(const std::string& path) {
  gFile = std::fopen(path.c_str(), "w");
  if (!gFile) {
    std::fprintf(stderr, "pinata-pop: cannot write the statistics file %s\n", path.c_str());
    return false;
  }
  std::fputs("frame,update_ms,physics_ms,box2d_ms,ui_ms,draw_ms,total_ms,allocations\n", gFile);
  std::atexit([] {
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
  });
  engine::FrameStats::SetAllocationCounter(&Allocations);
  auto& stats = engine::FrameStats::Get();
  stats.SetEnabled(true);
  stats.SetSink([](const engine::FrameTimes& t) {
    if (gFile)
      std::fprintf(gFile, "%lld,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%llu\n", t.frame, t.updateMs, t.physicsMs, t.box2dMs,
                   t.uiMs, t.drawMs, t.totalMs, static_cast<unsigned long long>(t.allocations));
  });
  return true;
}

}  // namespace app
