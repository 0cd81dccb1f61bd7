/*
 * Renders sound recipes from JSON text to 16-bit samples and measures the result, then checks that
 * bad recipes are refused with a useful message. Most tests go through Render, which parses and
 * synthesizes in one call, and judge the sound by its length, its RMS level in chosen time windows
 * or its sign changes. The error cases call the parser alone and look for the file name and a
 * fragment in the exception text. The last suite loads each JSON file of the sounds folder through
 * the asset database and bounds its length and peak.
 */
#include "engine/audio/sound_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

constexpr int kRate = AudioClip::kSampleRate;

std::vector<std::int16_t> Render(const Json& j) { return SynthesizeRecipe(ParseSoundRecipe(j, "test.json")); }

// Root mean square of samples [from, to), 0..1 of full scale.
float Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  // The end is cut to the sample count and an empty range gives 0, the same answer as silence. A
  // window past the end therefore looks silent, so tests that expect 0 need a length check beside
  // them.
  to = std::min(to, s.size());
  for (std::size_t i = from; i < to; ++i) sum += (s[i] / 32767.0) * (s[i] / 32767.0);
  return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Counts sign changes, two for each cycle of a plain wave. Zero counts as positive, so a run of
// silent samples adds nothing.
int ZeroCrossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

TEST(SoundRecipe, LengthCoversTheLatestLayerAndSilenceBeforeItsStart) {
  auto s = Render(Json::parse(R"({"layers": [
      {"wave": "square", "frequency": 440, "attack": 0.01, "decay": 0.05},
      {"wave": "sine", "frequency": 880, "start": 0.1, "attack": 0.01, "hold": 0.02, "decay": 0.07}]})"));
  // The second layer ends last: 0.1 start + 0.01 attack + 0.02 hold + 0.07 decay = 0.2 s. One
  // sample of slack allows for rounding to whole samples.
  EXPECT_NEAR(static_cast<double>(s.size()), 0.2 * kRate, 1.0);
  // Between the first layer's end (0.06 s) and the second's start (0.1 s) nothing sounds.
  EXPECT_EQ(Rms(s, static_cast<std::size_t>(0.065 * kRate), static_cast<std::size_t>(0.099 * kRate)), 0.0f);
  // This window is exactly the second layer's hold, after its attack ends at 0.11 s.
  EXPECT_GT(Rms(s, static_cast<std::size_t>(0.11 * kRate), static_cast<std::size_t>(0.13 * kRate)), 0.1f);
}

TEST(SoundRecipe, EnvelopeRisesHoldsAndFadesToSilence) {
  auto s = Render(Json::parse(R"({"volume": 1, "layers": [
      {"wave": "square", "frequency": 1000, "attack": 0.02, "hold": 0.02, "decay": 0.06}]})"));
  // Turns seconds into a sample index, so the windows below can be read against the envelope:
  // attack to 0.02 s, hold to 0.04 s, decay to 0.1 s.
  auto at = [](double t) { return static_cast<std::size_t>(t * kRate); };
  float rising = Rms(s, at(0.0), at(0.005));
  float held = Rms(s, at(0.021), at(0.039));
  float fading = Rms(s, at(0.06), at(0.07));
  float tail = Rms(s, at(0.095), at(0.1));
  // A square wave is at plus or minus full scale throughout, so its RMS equals the envelope level
  // and a held level of 1 reads as 1.
  EXPECT_NEAR(held, 1.0f, 0.01f);
  // A straight rise over 0.02 s has only reached 0.005 / 0.02 = 0.25 at the end of this window, so
  // the RMS over it must be lower.
  EXPECT_LT(rising, 0.25f);
  EXPECT_LT(fading, held);
  EXPECT_GT(fading, tail);
  EXPECT_LT(tail, 0.01f);
  // The first sample is silent even with no attack asked for (no click).
  auto clickless = Render(Json::parse(R"({"layers": [{"wave": "square", "attack": 0, "decay": 0.05}]})"));
  EXPECT_EQ(clickless.front(), 0);
}

TEST(SoundRecipe, EveryWaveformSounds) {
  for (const char* wave : {"square", "triangle", "sine", "saw", "noise"}) {
    Json j = Json::parse(R"({"volume": 0.5, "layers": [{"frequency": 300, "attack": 0.001, "hold": 0.05, "decay": 0.01}]})");
    // The waveform is put in by the loop, so all five share the same envelope, pitch and volume.
    j["layers"][0]["wave"] = wave;
    auto s = Render(j);
    EXPECT_GT(Rms(s, 0, s.size()), 0.1f) << wave;
    // The peak may not pass the recipe's volume of 0.5; the extra 0.01 leaves room for rounding.
    EXPECT_LE(AudioClip::FromSamples(s)->Peak(), 0.51f) << wave;
  }
}

TEST(SoundRecipe, PitchSweepsFromStartToEndFrequency) {
  auto s = Render(Json::parse(R"({"volume": 1, "layers": [
      {"wave": "sine", "frequency": 200, "frequencyEnd": 1600, "attack": 0.001, "hold": 0.4, "decay": 0.001}]})"));
  // Attack and decay last 1 ms each against a hold of 400 ms, so the quarters compare pitch with
  // hardly any influence from the envelope.
  std::size_t quarter = s.size() / 4;
  int early = ZeroCrossings(s, 0, quarter);
  int late = ZeroCrossings(s, 3 * quarter, s.size());
  // 200 -> 1600 Hz exponentially: the last quarter runs about 4.8 times as fast as the first.
  EXPECT_GT(late, early * 4);
  // The sweep covers three octaves and the two quarters lie three quarters of it apart, which
  // gives 2^2.25, about 4.8. The lower bound of 4 also rules out a straight-line sweep, whose
  // quarters would average 375 and 1425 Hz, a ratio of 3.8.
  EXPECT_LT(late, early * 6);
}

TEST(SoundRecipe, OverloadedMixIsClampedNotWrapped) {
  // Two equal layers at volume 3 add up to six times full scale. The loop below stays inside the
  // hold, which runs from 0.001 to 0.051 s, because the ramps on either side pass through lower
  // levels.
  auto s = Render(Json::parse(R"({"volume": 1, "layers": [
      {"wave": "square", "frequency": 100, "attack": 0.001, "hold": 0.05, "decay": 0.001, "volume": 3},
      {"wave": "square", "frequency": 100, "attack": 0.001, "hold": 0.05, "decay": 0.001, "volume": 3}]})"));
  // In the held part every sample sits at full scale, with the sign of the square.
  for (std::size_t i = static_cast<std::size_t>(0.002 * kRate); i < static_cast<std::size_t>(0.05 * kRate); ++i)
    ASSERT_EQ(std::abs(static_cast<int>(s[i])), 32767) << i;
}

TEST(SoundRecipe, SameRecipeRendersTheSameSamplesAndTheSeedChangesNoise) {
  // Noise accepts a frequency of 0, which the error cases below show is refused for a sine.
  Json j = Json::parse(R"({"seed": 5, "layers": [{"wave": "noise", "frequency": 0, "decay": 0.05}]})");
  EXPECT_EQ(Render(j), Render(j));
  Json other = j;
  other["seed"] = 6;
  EXPECT_NE(Render(j), Render(other));
}

struct BadRecipe {
  const char* json;
  const char* fragment;
};

class SoundRecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

// FAIL returns from the test when parsing succeeds, and an exception of another type is reported
// by GoogleTest as a failure, so only a LoadError with both texts passes.
TEST_P(SoundRecipeErrors, NameTheFileAndTheField) {
  try {
    (void)ParseSoundRecipe(Json::parse(GetParam().json), "sounds/bad.json");
    FAIL() << "no error for " << GetParam().json;
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("sounds/bad.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().fragment), std::string::npos) << what;
  }
}

// Each recipe has one fault, and the fragment holds enough of the message to show that this fault
// was the one reported. The misspelt field also checks that the message gives the layer's index.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundRecipeErrors,
    ::testing::Values(BadRecipe{R"({"layers": []})", "field 'layers'"},
                      BadRecipe{R"({"layers": [{"wave": "sqaure"}]})", "field 'wave': unknown name 'sqaure'"},
                      BadRecipe{R"({"layers": [{"frequncy": 300}]})", "layers[0]', field 'frequncy': unknown field"},
                      BadRecipe{R"({"layers": [{"decay": -1}]})", "field 'decay': must be 0 or more"},
                      BadRecipe{R"({"layers": [{"wave": "sine", "frequency": 0}]})", "field 'frequency'"},
                      BadRecipe{R"({"layers": [{"frequencyEnd": -2}]})", "field 'frequencyEnd'"},
                      BadRecipe{R"({"layers": [{"duty": 1}]})", "field 'duty'"},
                      BadRecipe{R"({"volume": 2, "layers": [{}]})", "field 'volume'"},
                      BadRecipe{R"({"layers": [{"hold": 60}]})", "recipes end at 10 s"},
                      BadRecipe{R"({"layers": {"wave": "sine"}})", "field 'layers': expected a list"}));

// The game's own sounds: each loads, is short, audible and well below full scale so it
// can repeat for minutes without fatigue.
class GameSounds : public pinata_testing::RuntimeTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Registration happens in the constructor, so it is done before the test body asks the database
  // for a clip.
  GameSounds() { RegisterAudioTypes(); }
};

TEST_P(GameSounds, AreShortQuietAndAudible) {
  auto clip = AssetDatabase::Load<AudioClip>("sounds/" + GetParam());
  // Stops the test here if loading failed, since the checks below dereference the clip.
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->Length(), 0.02f);
  EXPECT_LT(clip->Length(), 0.8f);
  EXPECT_GT(clip->Peak(), 0.05f);
  EXPECT_LT(clip->Peak(), 0.6f);
}

// Runs while GoogleTest builds its list of tests, before any test body. Directory order is
// unspecified, so sorting keeps the order of the tests the same everywhere.
std::vector<std::string> SoundFiles() {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(PINATA_ASSETS_DIR) / "sounds"))
    if (e.path().extension() == ".json") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The file's stem becomes the test's name. GoogleTest takes only letters, digits and underscores
// there, so a sound file named with a hyphen or a space would break the registration.
INSTANTIATE_TEST_SUITE_P(Assets, GameSounds, ::testing::ValuesIn(SoundFiles()),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

}  // namespace
