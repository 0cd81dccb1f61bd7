// Multicast events: handlers run in subscription order; the handler list is taken when a
// raise starts, so a handler added during a dispatch first runs at the next raise.
//   Event<int> OnChangeCoins;  auto t = OnChangeCoins.Subscribe([](int c) { ... });
//   OnChangeCoins.Subscribe(this, &Hud::Refresh);  OnChangeCoins.Unsubscribe(this, &Hud::Refresh);
// Removal is by identity (token, or receiver + member function) and takes one occurrence.
// Not thread-safe: events belong to the main thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

// Identity of a subscription: a token, or a (receiver, member-function) pair.
struct HandlerId {
  const void* receiver = nullptr;
  std::uintptr_t fn[2] = {0, 0};  // member-function pointer bits
  std::uint64_t token = 0;
  bool operator==(const HandlerId& o) const {
    if (token != 0 || o.token != 0) return token == o.token;
    return receiver == o.receiver && fn[0] == o.fn[0] && fn[1] == o.fn[1];
  }
};

template <class F>
HandlerId MakeHandlerId(const void* receiver, F memfn) {
  static_assert(sizeof(F) <= sizeof(std::uintptr_t) * 2, "member pointer too large");
  HandlerId id;
  id.receiver = receiver;
  std::memcpy(id.fn, &memfn, sizeof(F));
  return id;
}

std::uint64_t NextEventToken();

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns a token; pass it to Unsubscribe.
  std::uint64_t Subscribe(Handler h) {
    HandlerId id;
    id.token = NextEventToken();
    Add(id, std::move(h));
    return id.token;
  }
  // The receiver and member function live in the handler's identity and are called
  // through a plain function, so these subscriptions allocate no closure.
  template <class T, class R, class... P>
  void Subscribe(T* receiver, R (T::*fn)(P...)) {
    Add(MakeHandlerId(receiver, fn), Handler{}, &CallMember<T, R (T::*)(P...)>);
  }
  template <class T, class R, class... P>
  void Subscribe(const T* receiver, R (T::*fn)(P...) const) {
    Add(MakeHandlerId(receiver, fn), Handler{}, &CallMember<const T, R (T::*)(P...) const>);
  }

  // Removes the most recently added matching occurrence; no-op when none matches.
  bool Unsubscribe(std::uint64_t token) {
    HandlerId id;
    id.token = token;
    return Remove(id);
  }
  template <class T, class R, class... P>
  bool Unsubscribe(T* receiver, R (T::*fn)(P...)) {
    return Remove(MakeHandlerId(receiver, fn));
  }
  template <class T, class R, class... P>
  bool Unsubscribe(const T* receiver, R (T::*fn)(P...) const) {
    return Remove(MakeHandlerId(receiver, fn));
  }

  void Raise(Args... args) const {
    if (!list || list->empty()) return;
    // Hold the current list; a subscription during the dispatch copies on write.
    std::shared_ptr<const List> snapshot = list;
    for (const auto& e : *snapshot) {
      if (e.member)
        e.member(e.id, args...);
      else
        e.handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  [[nodiscard]] std::size_t Count() const { return list ? list->size() : 0; }
  void Clear() { list.reset(); }

 private:
  using MemberCall = void (*)(const HandlerId&, Args...);
  struct Entry {
    HandlerId id;
    Handler handler;
    MemberCall member = nullptr;  // set instead of `handler` for receiver + member function
  };
  // Lists come from recycled blocks: subscriptions come and go all through play.
  using List = std::vector<Entry, PoolAllocator<Entry>>;

  template <class T, class F>
  static void CallMember(const HandlerId& id, Args... a) {
    F fn;
    std::memcpy(&fn, id.fn, sizeof(F));
    (static_cast<T*>(const_cast<void*>(id.receiver))->*fn)(std::forward<Args>(a)...);
  }

  List& Writable() {
    if (!list) {
      list = std::allocate_shared<List>(PoolAllocator<List>{});
    } else if (list.use_count() > 1) {
      list = std::allocate_shared<List>(PoolAllocator<List>{}, *list);  // a dispatch holds the old one
    }
    return *list;
  }
  void Add(HandlerId id, Handler h, MemberCall member = nullptr) {
    Writable().push_back({id, std::move(h), member});
  }
  bool Remove(const HandlerId& id) {
    if (!list) return false;
    for (std::size_t i = list->size(); i-- > 0;) {
      if ((*list)[i].id == id) {
        auto& l = Writable();
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<List> list;
};

}  // namespace engine
