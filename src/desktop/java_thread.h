// A thread of a desktop stand-in that plays the Java side's own thread: callbacks into the
// game are queued here and delivered from it, in order, as the Java half would.
//   JavaThread thread;  thread.Callback(proxy, {std::int32_t{130}, false});
//   thread.WaitIdle();   // tests: everything queued has been delivered
// The proxies hand their work to the main thread themselves (the game's callback rules).
// Work still queued when the thread object goes is dropped, or run first when made with
// `finishQueued` (a store whose calls must reach its file).
// Does not do: timing (stand-ins decide on the main thread when something happens).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/java_bridge.h"

namespace desktop {

class JavaThread {
 public:
  explicit JavaThread(std::string owner, bool finishQueued = false);
  ~JavaThread();
  JavaThread(const JavaThread&) = delete;
  JavaThread& operator=(const JavaThread&) = delete;

  // Any thread: runs `fn` on this thread after what was queued before.
  void Post(std::function<void()> fn);
  // Calls `callback`'s OnCallback with `args` from this thread; a null callback (Java's
  // null) is skipped.
  void Callback(const platform::JavaProxyPtr& callback, platform::JavaArgs args);
  // Blocks until everything queued has run (at most `timeoutMs`); false on timeout.
  bool WaitIdle(int timeoutMs = 2000);

 private:
  void Run();

  std::string owner;
  bool finishQueued;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> queue;
  bool busy = false;
  bool stopping = false;
  std::thread thread;
};

}  // namespace desktop
