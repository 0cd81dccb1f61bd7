/*
 * Turns plays into SDL_mixer channels. Open starts the audio subsystem and the mixer and records
 * the real device rate; Play rounds the pitch to a semitone, gets a rendered chunk from ChunkFor
 * and starts it with its own volume and pan. Chunks borrow the sample memory held in the variants
 * map, so that memory must outlive them.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may differ from what was asked. Another rate is fine, as ChunkFor resamples to it,
  // but ChunkFor writes only 16-bit stereo frames.
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels != 2 || rate <= 0) {
    error = "the device offers no 16-bit stereo output";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  backend->deviceRate = rate;
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Playback stops and the chunks are freed before the sample memory they point to, and the mixer
  // closes last.
  Mix_HaltChannel(-1);
  for (auto& [key, v] : variants) Mix_FreeChunk(v.chunk);
  variants.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip, int semitones) {
  // The key holds a raw address; keepAlive stops a later clip from reusing it and getting the
  // wrong sound.
  auto key = std::make_pair(clip.get(), semitones);
  if (auto it = variants.find(key); it != variants.end()) return it->second.chunk;

  // Resample once to the device rate and the pitch (linear interpolation is enough for
  // short effects), and duplicate to both channels; panning is a mixer effect per play.
  const auto& src = clip->Samples();
  // Source samples advanced per output frame. At a 44100 Hz device and 12 semitones the step is 2,
  // so 1000 samples become 500 frames, an octave higher.
  const double step = static_cast<double>(AudioClip::kSampleRate) / deviceRate * std::pow(2.0, semitones / 12.0);
  const auto frames = static_cast<std::size_t>(static_cast<double>(src.size()) / step);
  // A clip shorter than one step has no frames, and Play then skips it.
  if (frames == 0) return nullptr;
  Variant v;
  v.pcm.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    double pos = static_cast<double>(i) * step;
    auto j = static_cast<std::size_t>(pos);
    double frac = pos - static_cast<double>(j);
    double a = src[std::min(j, src.size() - 1)];
    // The last sample has no successor, so it is blended with itself.
    double b = src[std::min(j + 1, src.size() - 1)];
    auto s = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    v.pcm[2 * i] = s;
    v.pcm[2 * i + 1] = s;
  }
  v.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(v.pcm.data()),
                              static_cast<Uint32>(v.pcm.size() * sizeof(std::int16_t)));
  if (!v.chunk) return nullptr;
  if (std::none_of(keepAlive.begin(), keepAlive.end(), [&](auto& c) { return c == clip; })) keepAlive.push_back(clip);
  // The map node keeps `pcm` at a fixed address for the chunk.
  return variants.emplace(key, std::move(v)).first->second.chunk;
}

void SdlAudioBackend::Play(const AudioPlay& play) {
  // A pitch of 2 gives 12 semitones, 1.5 gives 7. The clamp also limits a clip to 49 variants.
  int semitones = std::clamp(static_cast<int>(std::lround(12.0 * std::log2(play.pitch))), -24, 24);
  Mix_Chunk* chunk = ChunkFor(play.clip, semitones);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    int oldest = Mix_GroupOldest(-1);
    if (oldest < 0) return;
    Mix_HaltChannel(oldest);
    channel = Mix_PlayChannel(oldest, chunk, 0);
    if (channel < 0) return;
  }
  // Set on each play because a channel keeps the volume of its previous sound.
  Mix_Volume(channel, static_cast<int>(std::lround(play.volume * MIX_MAX_VOLUME)));
  // Centre is full volume on both sides; panning turns the far side down.
  auto side = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // A pan of 0.2 gives 204 on the left and 255 on the right.
  Mix_SetPanning(channel, side(1.0f - play.pan), side(1.0f + play.pan));
}

void SdlAudioBackend::SetPaused(bool p) {

  if (p)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void SdlAudioBackend::StopAll() { Mix_HaltChannel(-1); }

}  // namespace engine
