/*
 * Builds clips from ready samples or from WAV files and measures how loud they are. LoadWav
 * decodes the file through SDL, checks its length, converts it to the clip format and ends in
 * FromSamples, which takes the samples as they are.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> s) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples = std::move(s);
  return clip;
}

// Samples are widened to int because the absolute value of -32768 does not fit 16 bits. That
// sample would give slightly more than 1, hence the cap. An empty clip gives 0.
float AudioClip::Peak() const {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return std::min(1.0f, static_cast<float>(peak) / 32767.0f);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
  const std::string name = file.string();
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(name.c_str(), &spec, &buffer, &length))
    throw LoadError(name + ": not a readable WAV file (" + SDL_GetError() + ")");
  // Freed on every path out, the throwing ones included.
  std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, [](Uint8* p) { SDL_FreeWAV(p); });

  int bytesPerFrame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  // Keeps zero out of the two divisions below.
  if (bytesPerFrame <= 0 || spec.freq <= 0) throw LoadError(name + ": WAV file with an empty format");
  // For 16-bit stereo at 44100 Hz a frame is 4 bytes, so 176400 bytes last 1 second.
  double seconds = static_cast<double>(length) / bytesPerFrame / spec.freq;
  // Refusing long files here avoids allocating and converting their data first.
  if (seconds > kMaxSeconds)
    throw LoadError(name + ": " + std::to_string(static_cast<int>(seconds)) + " s long, sound clips end at " +
                    std::to_string(static_cast<int>(kMaxSeconds)) + " s");

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, kSampleRate) < 0)
    throw LoadError(name + ": unsupported WAV format (" + SDL_GetError() + ")");
  // The conversion runs in place in a buffer big enough for every stage.
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buffer, length);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
    throw LoadError(name + ": WAV conversion failed (" + SDL_GetError() + ")");
  // When the file already has the clip format no conversion runs, and the copied input length is
  // the result length.
  const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
  std::vector<std::int16_t> out(static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
  std::memcpy(out.data(), work.data(), out.size() * sizeof(std::int16_t));
  return FromSamples(std::move(out));
}

}  // namespace engine
