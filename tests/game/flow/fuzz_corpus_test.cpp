#include "testing/fuzz_corpus.h"

namespace {

// The asset loader's seed corpus: every seed loads, or is refused, without fault.
TEST(FuzzCorpus, EveryAssetSeedLoadsOrIsRefusedWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

}  // namespace
