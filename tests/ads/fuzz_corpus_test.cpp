#include "testing/fuzz_corpus.h"

namespace {

// Every seed of the fuzz corpus goes through the message and answer readers once; any
// crash or sanitizer report fails the run.
TEST(FuzzCorpus, EverySeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 10);
}

}  // namespace
