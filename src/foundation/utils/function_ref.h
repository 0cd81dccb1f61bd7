// A non-owning reference to a callable, for callbacks that run before the call returns
// (the pool's preparation callback): no copy, no heap allocation.
//   pool->Pop([&](engine::GameObject* coin) { coin->GetTransform()->SetPosition(at); });
// The referenced callable must outlive the call; never store a FunctionRef.
#pragma once

#include <type_traits>
#include <utility>

namespace foundation {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  FunctionRef() = default;
  FunctionRef(std::nullptr_t) {}  // NOLINT

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                              std::is_invocable_r_v<R, F&, Args...>>>
  FunctionRef(F&& f)  // NOLINT: binds like a function parameter
      : object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))), call([](void* o, Args... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(a)...);
        }) {}

  R operator()(Args... a) const { return call(object, std::forward<Args>(a)...); }
  explicit operator bool() const { return call != nullptr; }

 private:
  void* object = nullptr;
  R (*call)(void*, Args...) = nullptr;
};

}  // namespace foundation
