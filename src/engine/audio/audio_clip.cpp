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
  if (bytesPerFrame <= 0 || spec.freq <= 0) throw LoadError(name + ": WAV file with an empty format");
  double seconds = static_cast<double>(length) / bytesPerFrame / spec.freq;
  if (seconds > kMaxSeconds)
    throw LoadError(name + ": " + std::to_string(static_cast<int>(seconds)) + " s long, sound clips end at " +
                    std::to_string(static_cast<int>(kMaxSeconds)) + " s");

  SDL_AudioStream* stream =
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, kSampleRate);
  if (!stream) throw LoadError(name + ": unsupported WAV format (" + SDL_GetError() + ")");
  std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> ownedStream(stream, SDL_FreeAudioStream);
  if (SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) != 0 || SDL_AudioStreamFlush(stream) != 0)
    throw LoadError(name + ": WAV conversion failed (" + SDL_GetError() + ")");

  std::vector<std::int16_t> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(std::int16_t));
  int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)));
  if (got < 0) throw LoadError(name + ": WAV conversion failed (" + SDL_GetError() + ")");
  out.resize(static_cast<std::size_t>(got) / sizeof(std::int16_t));
  return FromSamples(std::move(out));
}

}  // namespace engine
