// Counts heap allocations in a benchmark binary: malloc, calloc, realloc, the aligned ones
// (memalign, posix_memalign, aligned_alloc, valloc) and operator new all end up in the
// replaced malloc family below (Box2D and SDL call malloc directly).
//   auto before = bench::Allocations();  ...;  state.counters["allocs"] = bench::Allocations() - before;
// Include in exactly one .cpp of a benchmark binary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
}

namespace bench {
inline std::atomic<std::uint64_t> gAllocations{0};
// Every thread's allocations.
inline std::uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
inline thread_local std::uint64_t tThreadAllocations = 0;
// The calling thread's allocations only (a frame's own, without the worker threads').
inline std::uint64_t ThreadAllocations() { return tThreadAllocations; }
// Called on every allocation when set (a benchmark that looks for where they come from);
// it must not allocate.
inline void (*gAllocationHook)() = nullptr;
inline void CountAllocation() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tThreadAllocations;
  if (gAllocationHook) gAllocationHook();
}

// Runs `frame` once per benchmark iteration and reports the counter "allocs_per_frame".
template <class State, class Frame>
void MeasureFrames(State& state, Frame&& frame) {
  std::uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const std::uint64_t before = Allocations();
    frame();
    allocs += Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}
}  // namespace bench

extern "C" void* malloc(std::size_t n) {
  bench::CountAllocation();
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t a, std::size_t b) {
  bench::CountAllocation();
  return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, std::size_t n) {
  bench::CountAllocation();
  return __libc_realloc(p, n);
}
extern "C" void* memalign(std::size_t alignment, std::size_t n) {
  bench::CountAllocation();
  return __libc_memalign(alignment, n);
}
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t n) {
  bench::CountAllocation();
  return __libc_memalign(alignment, n);
}
extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
  bench::CountAllocation();
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
extern "C" void* valloc(std::size_t n) {
  bench::CountAllocation();
  return __libc_valloc(n);
}
extern "C" void free(void* p) { __libc_free(p); }

void* operator new(std::size_t n) {
  void* p = malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
