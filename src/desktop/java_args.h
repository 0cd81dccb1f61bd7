// Reading the arguments a stand-in's Java method was called with: they come from the game
// side, so each is checked for its Java type before use.
//   std::int32_t size = 0;  bool test = false;
//   if (!ReadArgs(args, size, test)) { Log::Warning("...needs (int, boolean)"); return {}; }
// Does not do: conversions between Java types (an int is not a long, a text is not a bool).
#pragma once

#include <cstddef>
#include <variant>

#include "platform/java_bridge.h"

namespace desktop {

// The argument at `i` when it holds a T.
template <class T>
bool Arg(const platform::JavaArgs& args, std::size_t i, T& out) {
  if (i >= args.size()) return false;
  if (auto* p = std::get_if<T>(&args[i])) {
    out = *p;
    return true;
  }
  return false;
}

// Exactly as many arguments as outputs, each of its output's type. A callback object may
// also be Java's null (the output stays empty).
template <class... T>
bool ReadArgs(const platform::JavaArgs& args, T&... out) {
  if (args.size() != sizeof...(T)) return false;
  std::size_t i = 0;
  auto one = [&](auto& o) {
    using O = std::decay_t<decltype(o)>;
    const std::size_t at = i++;
    if constexpr (std::is_same_v<O, platform::JavaProxyPtr>) {
      if (std::holds_alternative<std::monostate>(args[at])) {
        o = nullptr;
        return true;
      }
    }
    return Arg(args, at, o);
  };
  return (one(out) && ...);
}

}  // namespace desktop
