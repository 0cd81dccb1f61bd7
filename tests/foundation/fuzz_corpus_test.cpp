#include "testing/fuzz_corpus.h"

PINATA_FUZZ_ENTRY(custom_player_prefs);
PINATA_FUZZ_ENTRY(texture_cache);

namespace {

// The key-file reader's seed corpus: every seed is read without fault.
TEST(FuzzCorpus, EveryCsvSeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "corpus", 5);
}

// Stored preference texts: every seed reads (or reads as absent) without fault.
TEST(FuzzCorpus, EveryStoredPreferenceSeedIsReadWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "custom_player_prefs_corpus", 5,
                               PinataFuzzEntry_custom_player_prefs);
}

// Picture files of the data folder: every seed loads, or is refused, without fault.
TEST(FuzzCorpus, EveryPictureFileSeedLoadsWithoutFault) {
  pinata_testing::ReplayCorpus(std::filesystem::path(__FILE__).parent_path() / "fuzz" / "texture_cache_corpus", 5,
                               PinataFuzzEntry_texture_cache);
}

}  // namespace
