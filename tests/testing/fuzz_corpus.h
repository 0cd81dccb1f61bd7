// Replays a fuzz target's seed corpus in a normal test run: every file of `dir` goes
// through the LLVMFuzzerTestOneInput of the test binary once; a crash or a sanitizer
// report fails the run. The same entry is built into a libFuzzer binary with PINATA_FUZZ
// (scripts/fuzz.sh).
//   TEST(FuzzCorpus, EverySeedIsReadWithoutFault) { pinata_testing::ReplayCorpus(dir, 5); }
// A folder's further entries (fuzz/<name>_fuzz_target.cpp with seeds in fuzz/<name>_corpus)
// are built into the test binary as PinataFuzzEntry_<name>:
//   PINATA_FUZZ_ENTRY(prefs);
//   ReplayCorpus(dir / "fuzz" / "prefs_corpus", 5, PinataFuzzEntry_prefs);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
#define PINATA_FUZZ_ENTRY(name) extern "C" int PinataFuzzEntry_##name(const std::uint8_t* data, std::size_t size)

namespace pinata_testing {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

inline void ReplayCorpus(const std::filesystem::path& dir, int minSeeds, FuzzEntry entry = LLVMFuzzerTestOneInput) {
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int seeds = 0;
  for (const auto& seed : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(seed.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << seed.path();
    ++seeds;
  }
  EXPECT_GE(seeds, minSeeds) << "the seed corpus of " << dir << " is missing files";
}

}  // namespace pinata_testing
