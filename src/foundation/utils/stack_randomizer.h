// A random picker that never repeats any of its last `stackSize` picks.
//   StackRandomizer r(5, 2);   int i = r.GetRandomIndex();   // 0..4, not one of the last 2
// With stackSize = count - 1 every value returns only after all the others appeared.
// Randomness comes from the runtime's generator (engine::Random), so a seed replays it.
// The lists are sized once; a pick allocates nothing.
#pragma once

#include <vector>

namespace foundation {

class StackRandomizer {
 public:
  // Values 0 .. count-1.
  StackRandomizer(int count, int stackSize);
  // Values startValue .. startValue+count-1.
  StackRandomizer(int startValue, int count, int stackSize);

  // A value that is not among the last stackSize picks; startValue when count is 0.
  [[nodiscard]] int GetRandomIndex();
  [[nodiscard]] int StackSize() const { return stackSize; }

 private:
  std::vector<int> objects;
  std::vector<int> stack;      // the most recent picks, oldest first
  std::vector<int> copyArray;  // scratch: this pick's candidates
  int stackSize = 0;
  int startValue = 0;
};

}  // namespace foundation
