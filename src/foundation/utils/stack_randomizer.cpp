/*
 * Picks random values from a fixed range while leaving out the most recent picks. Each pick
 * rebuilds the candidates from objects minus stack, draws one, and records it in stack.
 */
#include "foundation/utils/stack_randomizer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/random.h"

namespace foundation {

StackRandomizer::StackRandomizer(int count, int size) : StackRandomizer(0, count, size) {}

StackRandomizer::StackRandomizer(int start, int count, int size) : startValue(start) {
  assert(count >= 0 && "StackRandomizer: the count of values must not be negative");
  count = std::max(count, 0);
  for (int i = 0; i < count; ++i) objects.push_back(start + i);
  // Capped at count - 1 so that at least one candidate remains: 5 values with size 9 remember 4.
  stackSize = size < count ? size : count - 1;
  stackSize = std::max(stackSize, 0);  // a negative size would mean "remember nothing" anyway
  // One extra slot, because a pick is pushed before the oldest is erased.
  stack.reserve(static_cast<std::size_t>(stackSize) + 1);
  copyArray.reserve(objects.size());
}

int StackRandomizer::GetRandomIndex() {
  if (objects.empty()) return startValue;
  copyArray.clear();
  for (int v : objects)
    if (std::find(stack.begin(), stack.end(), v) == stack.end()) copyArray.push_back(v);
  int value = copyArray[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(copyArray.size())))];
  stack.push_back(value);
  if (static_cast<int>(stack.size()) > stackSize) stack.erase(stack.begin());
  return value;
}

}  // namespace foundation
