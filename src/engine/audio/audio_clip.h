// Sound clips: mono 16-bit PCM in memory, from WAV files or rendered from a synthesis
// recipe (sound_recipe.h) when the asset loads.
//   auto shot = AssetDatabase::Load<AudioClip>("sounds/shot_rifle.json");
//   Audio::PlayClipAtPoint(shot, Vector3::Zero(), 1.0f);
// Everything is kept at one rate (kSampleRate) and one channel; stereo files are mixed
// down on load, since placement is a pan applied when a clip is played.
// Does not do: streaming, music, compressed formats.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

class AudioClip final : public Asset {
  PINATA_TYPE(AudioClip)
 public:
  static constexpr int kSampleRate = 44100;
  // WAV files longer than this are refused: they are not sound effects.
  static constexpr double kMaxSeconds = 60.0;

  AudioClip() = default;
  [[nodiscard]] static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples);
  // Reads a WAV file and converts it to the clip format; throws LoadError naming the file.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);

  [[nodiscard]] const std::vector<std::int16_t>& Samples() const { return samples; }
  [[nodiscard]] std::size_t SampleCount() const { return samples.size(); }
  [[nodiscard]] float Length() const { return static_cast<float>(samples.size()) / kSampleRate; }
  // Largest absolute sample, 0..1 of full scale.
  [[nodiscard]] float Peak() const;

 private:
  std::vector<std::int16_t> samples;
};

}  // namespace engine
