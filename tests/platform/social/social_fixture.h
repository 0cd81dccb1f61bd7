// The play-services managers against the recording Java bridge: tests read what went to
// Java and answer through the callback objects it received, from a thread of Java's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "desktop/recording_java.h"
#include "platform/java_bridge.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace pinata_testing {

class SocialTest : public RuntimeTest {
 protected:
  SocialTest() {
    platform::RegisterPlatformTypes();
    Rt().SetDebugBuild(true);  // the library's own log lines
    platform::JavaBridge::Install(java);
  }

  // The callback object at `index` of the last call to `method`; null when there is none.
  platform::JavaProxyPtr CallbackOf(const std::string& method, std::size_t index) const {
    auto calls = java->CallsTo(method);
    if (calls.empty() || calls.back().args.size() <= index) return nullptr;
    auto* p = std::get_if<platform::JavaProxyPtr>(&calls.back().args[index]);
    return p ? *p : nullptr;
  }
  // Java answers on a thread of its own; the answer reaches the game in the next frame.
  static void Reply(const platform::JavaProxyPtr& callback, const platform::JavaArgs& args) {
    ASSERT_NE(callback, nullptr);
    std::thread t([&] { EXPECT_TRUE(callback->Invoke("OnCallback", args)); });
    t.join();
  }
  void ReplyAndDeliver(const std::string& method, std::size_t index, const platform::JavaArgs& args) {
    Reply(CallbackOf(method, index), args);
    Step();
  }
  [[nodiscard]] std::size_t CountOf(const std::string& method) const { return java->CallsTo(method).size(); }

  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

}  // namespace pinata_testing
