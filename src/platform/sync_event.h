// A multicast event whose handler list may be changed from any thread (Java visibility
// notices arrive on Java threads).
//   SyncEvent<bool> OnChangeVisibleState;  auto t = OnChangeVisibleState.Subscribe(fn);
// Handlers run on the raising thread, in subscription order, outside the lock; a handler
// added during a raise waits for the next one. Does not do: hand-off to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

template <class... Args>
class SyncEvent {
 public:
  using Handler = std::function<void(Args...)>;

  std::uint64_t Subscribe(Handler h) {
    std::lock_guard lock(mutex);
    auto next = std::make_shared<List>(list ? *list : List{});
    next->push_back({++lastToken, std::move(h)});
    list = std::move(next);
    return lastToken;
  }
  bool Unsubscribe(std::uint64_t token) {
    std::lock_guard lock(mutex);
    if (!list) return false;
    for (std::size_t i = list->size(); i-- > 0;) {
      if ((*list)[i].token == token) {
        auto next = std::make_shared<List>(*list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list = std::move(next);
        return true;
      }
    }
    return false;
  }
  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(mutex);
      snapshot = list;
    }
    if (!snapshot) return;
    for (const auto& e : *snapshot) e.handler(args...);
  }
  [[nodiscard]] std::size_t Count() const {
    std::lock_guard lock(mutex);
    return list ? list->size() : 0;
  }

 private:
  struct Entry {
    std::uint64_t token;
    Handler handler;
  };
  using List = std::vector<Entry>;
  mutable std::mutex mutex;
  std::shared_ptr<const List> list;
  std::uint64_t lastToken = 0;
};

}  // namespace platform
