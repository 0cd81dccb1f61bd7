// A guarded way back to the main thread for Java callbacks: posting through it after the
// runtime has gone drops the work instead of touching a dead runtime.
//   MainThreadLink link = MainThreadLink::Current();     // on the main thread
//   link.Post([=] { bridge->ReceiveJavaMessage(text); }); // from any thread
// Java keeps our proxies as long as it likes, possibly longer than the runtime that made
// them; the link is what makes that safe. Posted work runs at the start of the next frame
// (engine::Runtime::Post). Does not do: delays (the caller schedules once on the main thread).
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/runtime.h"

namespace platform {

class MainThreadLink {
 public:
  MainThreadLink() = default;
  // The link of the current runtime; call on the main thread.
  [[nodiscard]] static MainThreadLink Current();

  // Thread-safe. False (and `fn` dropped) when the runtime is gone or there is no link.
  bool Post(std::function<void()> fn) const;
  [[nodiscard]] bool Valid() const { return static_cast<bool>(state); }

  struct State {
    std::mutex mutex;
    engine::Runtime* runtime = nullptr;
  };

 private:
  explicit MainThreadLink(std::shared_ptr<State> s) : state(std::move(s)) {}
  std::shared_ptr<State> state;
};

}  // namespace platform
