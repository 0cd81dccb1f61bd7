// Callbacks with an identity, so that lists of them can be searched and de-duplicated
// (the scheduler matches tasks by owner and callback; the callback cache adds a callback
// once).
//   foundation::Action<> a(this, &Hud::Refresh);   a();   a == Action<>(this, &Hud::Refresh)
// Two actions are equal when they are the same member function on the same receiver, the
// same free function, or copies of one action made from a lambda (each lambda wrap gets a
// fresh identity). Does not do: names of functions (the optional label is for logs only).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/event.h"

namespace foundation {

template <class... Args>
class Action {
 public:
  Action() = default;
  Action(std::nullptr_t) {}  // NOLINT: reads like the engine's "none"

  template <class T, class R, class... P>
  Action(T* receiver, R (T::*fn)(P...), const char* label = nullptr)
      : id(engine::MakeHandlerId(receiver, fn)),
        call([receiver, fn](Args... a) { (receiver->*fn)(std::forward<Args>(a)...); }),
        name(label) {}

  Action(void (*fn)(Args...), const char* label = nullptr) : call(fn), name(label) {  // NOLINT
    id.receiver = nullptr;
    id.fn[0] = reinterpret_cast<std::uintptr_t>(fn);
  }

  // Any other callable; copies of the resulting action compare equal, a second wrap of
  // the same lambda does not.
  template <class F,
            class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Action> &&
                                     !std::is_pointer_v<std::decay_t<F>>>>
  Action(F f, const char* label = nullptr) : call(std::move(f)), name(label) {  // NOLINT
    id.token = engine::NextEventToken();
  }

  void operator()(Args... a) const { call(std::forward<Args>(a)...); }
  explicit operator bool() const { return static_cast<bool>(call); }
  bool operator==(const Action& o) const {
    if (!call || !o.call) return !call && !o.call;
    return id == o.id;
  }
  // For log lines; "(unnamed)" when no label was given.
  [[nodiscard]] std::string Describe() const { return name ? std::string(name) : std::string("(unnamed)"); }

 private:
  engine::HandlerId id;
  std::function<void(Args...)> call;
  const char* name = nullptr;
};

}  // namespace foundation
