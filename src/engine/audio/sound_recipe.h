// Synthesis recipes: a few layers of simple waves and noise with an envelope and a pitch
// sweep, mixed and rendered to an AudioClip when the asset loads. The game gets every
// sound this way, with no recorded files.
//   {"type": "SoundRecipe", "volume": 0.3, "layers": [
//     {"wave": "square", "frequency": 600, "frequencyEnd": 150, "attack": 0.002, "decay": 0.08}]}
//   auto clip = AssetDatabase::Load<AudioClip>("sounds/shot_rifle.json");
// Layer fields (seconds, Hz, 0..1):
//   wave          "square" | "triangle" | "sine" | "saw" | "noise"
//   start         offset of the layer in the clip (default 0)
//   attack, hold, decay   envelope: linear rise, flat, quadratic fall to silence; the layer
//                 lasts attack + hold + decay; attack is at least 1 ms so nothing clicks
//   frequency, frequencyEnd   pitch at the start and the end, swept exponentially; for
//                 noise the rate at which a new random value is drawn (0: every sample)
//   duty          square only: fraction of the period spent high (default 0.5)
//   volume        gain of the layer (default 1)
//   lowpass, highpass     one-pole filters on the layer, cut-off in Hz (0: off)
// Recipe fields: volume (gain of the mix, default 0.5), seed (noise; the same recipe always
// renders the same samples), layers. The mix is clamped to full scale.
// Does not do: music, loops, effects beyond the two simple filters.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/fields.h"

namespace engine {

enum class Waveform { Square, Triangle, Sine, Saw, Noise };

template <>
struct EnumNames<Waveform> {
  static std::vector<std::pair<Waveform, const char*>> Get() {
    return {{Waveform::Square, "square"},
            {Waveform::Triangle, "triangle"},
            {Waveform::Sine, "sine"},
            {Waveform::Saw, "saw"},
            {Waveform::Noise, "noise"}};
  }
};

struct SoundLayer {
  Waveform wave = Waveform::Square;
  float start = 0.0f;
  float attack = 0.005f;
  float hold = 0.0f;
  float decay = 0.1f;
  float frequency = 440.0f;
  float frequencyEnd = -1.0f;  // negative: no sweep
  float duty = 0.5f;
  float volume = 1.0f;
  float lowpass = 0.0f;
  float highpass = 0.0f;

  [[nodiscard]] float Length() const { return attack + hold + decay; }
  void Fields(FieldVisitor& v) {
    v("wave", wave);
    v("start", start);
    v("attack", attack);
    v("hold", hold);
    v("decay", decay);
    v("frequency", frequency);
    v("frequencyEnd", frequencyEnd);
    v("duty", duty);
    v("volume", volume);
    v("lowpass", lowpass);
    v("highpass", highpass);
  }
};

struct SoundRecipe {
  // A recipe longer than this is refused: the game's sounds are short.
  static constexpr float kMaxSeconds = 10.0f;

  float volume = 0.5f;
  std::uint32_t seed = 1;
  std::vector<SoundLayer> layers;

  [[nodiscard]] float Length() const;
  void Fields(FieldVisitor& v) {
    v("volume", volume);
    v("seed", seed);
    v("layers", layers);
  }
};

// Reads and checks a recipe; throws LoadError naming `file` and the field (unknown fields
// included, so a misspelt key is not silently ignored).
[[nodiscard]] SoundRecipe ParseSoundRecipe(const Json& json, const std::string& file);
// Renders at AudioClip::kSampleRate, mono.
[[nodiscard]] std::vector<std::int16_t> SynthesizeRecipe(const SoundRecipe& recipe);

}  // namespace engine
