/*
 * Turns a JSON sound recipe into 16-bit mono samples. ParseSoundRecipe reads the fields and
 * refuses bad ones; SynthesizeRecipe allocates a float buffer for the whole sound, has RenderLayer
 * add each layer to it, then scales, clamps and converts the sum. Rendering does not range-check
 * its input, so it relies on the limits parsing enforces. One noise source passes through the
 * layers in order, and each draws at least one value, so adding or reordering layers changes the
 * noise of later ones.
 */
#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace engine {
namespace {

// Used by both RenderLayer and SoundRecipe::Length, so the envelope never divides by zero and the
// buffer covers the longer attack.
constexpr float kMinAttack = 0.001f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// Keys that `Fields` of T declares, to reject misspelt ones.
template <class T>
void CheckKeys(const Json& j, const std::string& where) {
  // Writing out a default T yields the names its Fields accepts, so a new field needs no second
  // list here.
  T probe;
  Json known = Json::object();
  FieldVisitor w(FieldVisitor::Mode::Write, known, nullptr, where);
  probe.Fields(w);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.contains(it.key()) && it.key() != "type")
      throw LoadError(where + ", field '" + it.key() + "': unknown field");
}

// Deterministic noise: the same recipe renders the same samples on every run.
struct NoiseSource {
  std::uint32_t state;
  // Xorshift can never leave a zero state, so seed 0 is replaced.
  explicit NoiseSource(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// One-pole filter coefficient for a cut-off in Hz.
float OnePole(float cutoff) { return 1.0f - std::exp(-2.0f * mathf::Pi * cutoff / kRate); }

// The fall is squared: halfway through the decay x is 0.5 and the gain 0.25. A zero decay returns
// before the division.
float Envelope(const SoundLayer& l, float attack, float t) {
  if (t < attack) return t / attack;
  t -= attack;
  if (t < l.hold) return 1.0f;
  t -= l.hold;
  if (l.decay <= 0.0f) return 0.0f;
  float x = 1.0f - std::min(1.0f, t / l.decay);
  return x * x;
}

void RenderLayer(const SoundLayer& l, NoiseSource& noise, std::vector<float>& mix) {
  const float attack = std::max(l.attack, kMinAttack);
  const float length = attack + l.hold + l.decay;
  const auto first = static_cast<std::size_t>(std::lround(l.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(length * kRate));
  const float f0 = l.frequency;
  const float f1 = l.frequencyEnd < 0.0f ? f0 : l.frequencyEnd;
  // A geometric sweep needs two positive ends, otherwise it is linear. From 600 to 150 Hz the
  // midpoint is 600 * 0.25^0.5 = 300, not the linear 375.
  const bool exponential = f0 > 0.0f && f1 > 0.0f;
  const float lowK = l.lowpass > 0.0f ? OnePole(l.lowpass) : 1.0f;
  const float highK = l.highpass > 0.0f ? OnePole(l.highpass) : 0.0f;

  double phase = 0.0;
  float held = noise.Next();
  float low = 0.0f, highBase = 0.0f;
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = length > 0.0f ? t / length : 0.0f;
    const float f = exponential ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
    const double before = phase;
    // Summing steps keeps the wave continuous while the pitch moves. Below half the sample rate a
    // step is under 0.5, so the phase wraps at most once per sample.
    phase += f / kRate;
    const bool wrapped = std::floor(phase) != std::floor(before);
    phase -= std::floor(phase);

    float v = 0.0f;
    switch (l.wave) {
      case Waveform::Square: v = phase < l.duty ? 1.0f : -1.0f; break;
      case Waveform::Triangle: v = 4.0f * std::fabs(static_cast<float>(phase) - 0.5f) - 1.0f; break;
      case Waveform::Sine: v = std::sin(2.0f * mathf::Pi * static_cast<float>(phase)); break;
      case Waveform::Saw: v = 2.0f * static_cast<float>(phase) - 1.0f; break;
      case Waveform::Noise:
        // A frequency of a tenth of the sample rate holds each value for about ten samples.
        if (f <= 0.0f || wrapped) held = noise.Next();
        v = held;
        break;
    }
    low += lowK * (v - low);
    v = low;
    if (highK > 0.0f) {
      highBase += highK * (v - highBase);
      v -= highBase;
    }
    mix[first + i] += v * Envelope(l, attack, t) * l.volume;
  }
}

}  // namespace

float SoundRecipe::Length() const {
  float end = 0.0f;
  for (const auto& l : layers) end = std::max(end, l.start + std::max(l.attack, kMinAttack) + l.hold + l.decay);
  return end;
}

SoundRecipe ParseSoundRecipe(const Json& json, const std::string& file) {
  const std::string where = file + ": SoundRecipe";
  if (!json.is_object()) throw LoadError(where + ": expected an object");
  CheckKeys<SoundRecipe>(json, where);
  SoundRecipe r;
  Json copy = json;
  FieldVisitor v(FieldVisitor::Mode::Read, copy, nullptr, where);
  r.Fields(v);

  auto fail = [&](const std::string& in, const std::string& field, const std::string& what) {
    throw LoadError(where + in + ", field '" + field + "': " + what);
  };
  // The range tests are negated so that NaN, which fails every comparison, is refused too.
  if (!(r.volume >= 0.0f && r.volume <= 1.0f)) fail("", "volume", "must be between 0 and 1");
  if (r.layers.empty()) fail("", "layers", "needs at least one layer");
  for (std::size_t i = 0; i < r.layers.size(); ++i) {
    const std::string in = ", in 'layers[" + std::to_string(i) + "]'";
    // The earlier key check saw only the recipe's own level. Indexing this const json needs
    // "layers" to exist, which the non-empty r.layers ensures.
    CheckKeys<SoundLayer>(json["layers"][i], where + in);
    const SoundLayer& l = r.layers[i];
    const std::pair<const char*, float> nonNegative[] = {{"start", l.start}, {"attack", l.attack},
                                                         {"hold", l.hold},   {"decay", l.decay},
                                                         {"lowpass", l.lowpass}, {"highpass", l.highpass}};
    for (auto& [name, value] : nonNegative)
      if (!(value >= 0.0f) || !std::isfinite(value)) fail(in, name, "must be 0 or more");
    const float nyquist = kRate / 2.0f;
    const bool tone = l.wave != Waveform::Noise;
    if (!(l.frequency >= 0.0f && l.frequency < nyquist) || (tone && l.frequency <= 0.0f))
      fail(in, "frequency", tone ? "must be above 0 and below 22050 Hz" : "must be 0 or more and below 22050 Hz");
    // The default of -1 is out of range, so the end pitch is tested only when written; an explicit
    // -1 is refused.
    const bool swept = json["layers"][i].contains("frequencyEnd");
    if (swept && (!(l.frequencyEnd >= 0.0f) || l.frequencyEnd >= nyquist || (tone && l.frequencyEnd == 0.0f)))
      fail(in, "frequencyEnd", "must be above 0 and below 22050 Hz");
    if (!(l.duty > 0.0f && l.duty < 1.0f)) fail(in, "duty", "must be between 0 and 1 (exclusive)");
    if (!(l.volume >= 0.0f && l.volume <= 4.0f)) fail(in, "volume", "must be between 0 and 4");
  }
  // This bounds the buffer that SynthesizeRecipe allocates.
  if (!(r.Length() <= SoundRecipe::kMaxSeconds))
    fail("", "layers", "the sound lasts " + std::to_string(r.Length()) + " s; recipes end at 10 s");
  return r;
}

std::vector<std::int16_t> SynthesizeRecipe(const SoundRecipe& recipe) {
  std::vector<float> mix(static_cast<std::size_t>(std::ceil(recipe.Length() * kRate)), 0.0f);
  NoiseSource noise(recipe.seed);
  for (const auto& layer : recipe.layers) RenderLayer(layer, noise, mix);
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    float v = std::clamp(mix[i] * recipe.volume, -1.0f, 1.0f);
    // Full scale is symmetric, so -1 becomes -32767. A sum of 1.5 at volume 0.5 gives 0.75, stored
    // as 24575.
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace engine
