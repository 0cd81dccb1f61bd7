/*
 * Hands out subscription tokens from an atomic counter; it starts at 1 because HandlerId treats 0
 * as no token.
 */
#include "engine/core/event.h"

#include <atomic>

namespace engine {

std::uint64_t NextEventToken() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace engine
