// Callback values of the tween engine: `TweenCallback`, a multicast callback taking the
// tween; `WaitAction` for the wait timer; `TimedCallback`, a callback at a factor position.
//   TweenCallback done = [](tween::ITweener& t) { ... };
//   tween->AddOnFinishedDelegate(done);  ...  tween->RemoveOnFinishedDelegate(done);
//   auto bound = TweenCallback::Bind(this, &Pinata::OnArrived);  // same identity on every Bind
// A TweenCallback is an immutable value: combining makes a new one, copies share the
// targets, and invoking holds its own reference, so a target may change the tween's
// callbacks while it runs. Removal is by identity: a callable gets a fresh identity when it
// is wrapped (keep the value to remove it later); a bound member keeps (receiver, method).
// Does not do: results, or keeping receivers alive.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/event.h"

namespace tween {

class ITweener;

class TweenCallback {
 public:
  using Fn = std::function<void(ITweener&)>;

  TweenCallback() = default;
  TweenCallback(std::nullptr_t) {}  // NOLINT: `= nullptr` clears, as for any callback
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenCallback> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                                              std::is_invocable_v<F&, ITweener&>>>
  TweenCallback(F&& f) {  // NOLINT: a lambda reads as a callback
    engine::HandlerId id;
    id.token = engine::NextEventToken();
    list = Make(List{Entry{id, Fn(std::forward<F>(f))}});
  }

  template <class T>
  [[nodiscard]] static TweenCallback Bind(T* receiver, void (T::*fn)(ITweener&)) {
    TweenCallback c;
    // The receiver and method live in the identity, called through a plain function: a
    // bound member allocates no closure (the pinata binds them on every swing).
    c.list = Make(List{Entry{engine::MakeHandlerId(receiver, fn), Fn{}, &CallMember<T>}});
    return c;
  }

  [[nodiscard]] explicit operator bool() const { return list && !list->empty(); }
  [[nodiscard]] int Count() const { return list ? static_cast<int>(list->size()) : 0; }

  // Calls every target in the order they were added.
  void operator()(ITweener& tween) const {
    if (!list) return;
    std::shared_ptr<const List> hold = list;  // a target may replace our list
    for (const Entry& e : *hold) {
      if (e.member)
        e.member(e.id, tween);
      else
        e.fn(tween);
    }
  }

  // `a + b`: the targets of a, then those of b.
  [[nodiscard]] friend TweenCallback operator+(const TweenCallback& a, const TweenCallback& b) {
    if (!b) return a;
    if (!a) return b;
    List joined = *a.list;
    joined.insert(joined.end(), b.list->begin(), b.list->end());
    TweenCallback c;
    c.list = Make(std::move(joined));
    return c;
  }
  // `a - b`: a without the last occurrence of b's targets (as one run); a when absent.
  [[nodiscard]] friend TweenCallback operator-(const TweenCallback& a, const TweenCallback& b) {
    if (!a || !b || b.list->size() > a.list->size()) return a;
    const List& x = *a.list;
    const List& y = *b.list;
    for (std::size_t start = x.size() - y.size() + 1; start-- > 0;) {
      bool match = true;
      for (std::size_t k = 0; k < y.size() && match; ++k) match = x[start + k].id == y[k].id;
      if (!match) continue;
      List rest(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), x.begin() + static_cast<std::ptrdiff_t>(start + y.size()), x.end());
      TweenCallback c;
      if (!rest.empty()) c.list = Make(std::move(rest));
      return c;
    }
    return a;
  }
  TweenCallback& operator+=(const TweenCallback& b) { return *this = *this + b; }
  TweenCallback& operator-=(const TweenCallback& b) { return *this = *this - b; }

  // Same targets in the same order.
  [[nodiscard]] friend bool operator==(const TweenCallback& a, const TweenCallback& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
      if (!((*a.list)[i].id == (*b.list)[i].id)) return false;
    return true;
  }

 private:
  using MemberCall = void (*)(const engine::HandlerId&, ITweener&);
  struct Entry {
    engine::HandlerId id;
    Fn fn;
    MemberCall member = nullptr;  // instead of `fn` for a bound member
  };
  using List = std::vector<Entry, engine::PoolAllocator<Entry>>;

  template <class T>
  static void CallMember(const engine::HandlerId& id, ITweener& t) {
    void (T::*fn)(ITweener&);
    std::memcpy(&fn, id.fn, sizeof(fn));
    (static_cast<T*>(const_cast<void*>(id.receiver))->*fn)(t);
  }
  static std::shared_ptr<const List> Make(List l) {
    return std::allocate_shared<List>(engine::PoolAllocator<List>{}, std::move(l));
  }

  std::shared_ptr<const List> list;
};

// The wait timer's action; its result is ignored.
using WaitAction = std::function<bool()>;

struct TimedCallback {
  TweenCallback callback;
  float time = 0.0f;  // factor position in (0, 1) at which it fires, not seconds
};

}  // namespace tween
