// Replays a fuzz target's seed corpus in a normal test run: every file of `dir` goes
// through the LLVMFuzzerTestOneInput of the test binary once; a crash or a sanitizer
// report fails the run. The same entry is built into a libFuzzer binary with PINATA_FUZZ
// (scripts/fuzz.sh).
//   TEST(FuzzCorpus, EverySeedIsReadWithoutFault) { pinata_testing::ReplayCorpus(dir, 5); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pinata_testing {

inline void ReplayCorpus(const std::filesystem::path& dir, int minSeeds) {
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
        << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, minSeeds) << "the seed corpus of " << dir << " is missing files";
}

}  // namespace pinata_testing
