#include "testing/fuzz_corpus.h"

namespace {

// The seed corpus of what the desktop stand-ins read: every seed goes through the offers,
// command and catalog readers once; any crash or sanitizer report fails the run.
TEST(FuzzCorpus, EveryStandInSeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 8);
}

}  // namespace
