#include "testing/fuzz_corpus.h"

PINATA_FUZZ_ENTRY(recording);

namespace {

// The asset loader's seed corpus: every seed loads, or is refused, without fault.
TEST(FuzzCorpus, EveryAssetSeedLoadsOrIsRefusedWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

// Recording files: every seed is refused with a message, or read and replayed, without fault.
TEST(FuzzCorpus, EveryRecordingSeedIsReadOrRefusedWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "recording_corpus", 5,
                               PinataFuzzEntry_recording);
}

}  // namespace
