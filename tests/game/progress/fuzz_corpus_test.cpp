#include "testing/fuzz_corpus.h"

namespace {

// The player record's seed corpus: every seed loads (or is kept aside) without fault.
TEST(FuzzCorpus, EveryRecordSeedLoadsWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

}  // namespace
