#include "testing/fuzz_corpus.h"

namespace {

// The seed corpus of the Java answers: every seed goes through each answer reader once;
// any crash or sanitizer report fails the run.
TEST(FuzzCorpus, EveryAnswerSeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 8);
}

}  // namespace
