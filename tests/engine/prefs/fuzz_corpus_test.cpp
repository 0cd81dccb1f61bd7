#include "testing/fuzz_corpus.h"

namespace {

// The stored preferences file's seed corpus: every seed opens (or is moved aside) without
// fault, and a write saved over it reads back.
TEST(FuzzCorpus, EveryPreferencesFileSeedOpensWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

}  // namespace
