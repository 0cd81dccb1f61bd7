#include "testing/fuzz_corpus.h"

namespace {

// The key-file reader's seed corpus: every seed is read without fault.
TEST(FuzzCorpus, EveryCsvSeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

}  // namespace
