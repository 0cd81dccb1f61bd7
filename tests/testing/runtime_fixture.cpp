/*
 * Builds a test runtime on a fake clock with a chosen seed, and moves real time forward before
 * each engine step.
 */
#include "testing/runtime_fixture.h"

#include "engine/core/registry.h"

namespace pinata_testing {

engine::RuntimeOptions TestOptions(std::uint32_t seed) {
  engine::RuntimeOptions o;
  o.seed = seed;
  o.clock = std::make_unique<engine::FakeClock>();
  return o;
}

RuntimeTest::RuntimeTest() {
  engine::RegisterCoreTypes();
  auto opts = TestOptions();
  // Taken before opts is moved away; this pointer does not own the clock.
  clock = static_cast<engine::FakeClock*>(opts.clock.get());
  rt = std::make_unique<engine::Runtime>(std::move(opts));
}

RuntimeTest::~RuntimeTest() { rt.reset(); }

void RuntimeTest::Step(float seconds) {
  rt->AdvanceRealtime(seconds);
  rt->Step(seconds);
}

void RuntimeTest::StepFrames(int frames, float seconds) {
  for (int i = 0; i < frames; ++i) Step(seconds);
}

}  // namespace pinata_testing
