// A fresh runtime for every test, with a fake wall clock and the core types registered.
//   class MyTest : public testing::RuntimeTest {};  TEST_F(MyTest, ...) { Step(); }
#pragma once

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace pinata_testing {

engine::RuntimeOptions TestOptions(std::uint32_t seed = 1);

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest();
  ~RuntimeTest() override;

  engine::Runtime& Rt() { return *rt; }
  engine::FakeClock& Clock() { return *clock; }
  // One frame of `seconds` (default 1/60).
  void Step(float seconds = 1.0f / 60.0f);
  void StepFrames(int frames, float seconds = 1.0f / 60.0f);

  engine::LogCapture log;

 private:
  engine::FakeClock* clock = nullptr;
  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace pinata_testing
