// What the play-services managers share: reading the Java half's JSON answers as outside
// input (size and depth limits, one log line, the caller's empty answer), records decoded
// by field name, and callback objects whose bodies run on the main thread.
//   engine::Json j;  if (!ParseAnswer("GkSocialGPGS", "score page", text, j)) return {};
//   auto cb = MainThreadCallback(std::function<void(bool)>([](bool ok) { ... }));
// The callback objects are made with delay -1, as the library passes them, so Java may call
// them on any thread; the body itself then hands the call to the main thread through
// foundation::MainThread, because every manager's state belongs to the main thread.
// Does not do: decide what an empty answer means (each manager does).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "foundation/main_thread.h"
#include "platform/gk_android_callback.h"

namespace platform {

// Limits of one answer from the Java half.
inline constexpr std::size_t kMaxSocialAnswerBytes = 512 * 1024;
inline constexpr int kMaxSocialAnswerDepth = 8;
inline constexpr std::size_t kMaxSocialAnswerRecords = 1000;

// Parses `text` within the limits; on failure logs "<module>: <what> ..." and returns false.
bool ParseAnswer(std::string_view module, std::string_view what, std::string_view text, engine::Json& out,
                 std::size_t maxBytes = kMaxSocialAnswerBytes, int maxDepth = kMaxSocialAnswerDepth);

// Field readers for records decoded by name: an absent member (or null) leaves `out` as it
// is; a member of another kind makes the record unreadable (false).
bool ReadField(const engine::Json& object, const char* name, std::string& out);
bool ReadField(const engine::Json& object, const char* name, std::int64_t& out);
bool ReadField(const engine::Json& object, const char* name, std::int32_t& out);

// Milliseconds since 1970-01-01 00:00 UTC as a UTC date-time, held inside the range of
// DateTime.
[[nodiscard]] engine::DateTime DateFromUnixMillis(std::int64_t millis);
// Narrowing that stops at the ends of the 32-bit range instead of wrapping.
[[nodiscard]] std::int32_t SaturateToInt32(std::int64_t value);

// A callback object (delay -1) whose body runs `fn` on the main thread of the runtime that
// made it; dropped when that runtime has ended. Make it on the main thread.
template <class... A>
GkCallbackPtr MainThreadCallback(std::function<void(A...)> fn) {
  if (!fn) return GkAndroidJavaCallback::ProxyCallback(std::function<void(A...)>(), -1.0f);
  foundation::MainThread main = foundation::MainThread::Current();
  return GkAndroidJavaCallback::ProxyCallback(
      std::function<void(A...)>([main, fn = std::move(fn)](A... args) {
        main.Post([fn, values = std::make_tuple(std::decay_t<A>(args)...)]() mutable { std::apply(fn, values); });
      }),
      -1.0f);
}

}  // namespace platform
