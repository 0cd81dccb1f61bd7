// The real-device backend: SDL_mixer on the default audio device, 16 channels, stereo.
//   std::string why; auto backend = SdlAudioBackend::Open(why);  // null + reason without a device
// Each clip (and each semitone of pitch it is played at) becomes a mixer chunk on first
// play and is kept, with the clip, until the backend closes. When every channel is busy the
// oldest sound is cut for the new one.
// Does not do: music streams, device switching while running.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 16;

  [[nodiscard]] static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;

  [[nodiscard]] std::string_view Name() const override { return "sdl"; }
  void Play(const AudioPlay& play) override;
  void SetPaused(bool paused) override;
  void StopAll() override;
  // Device rate the chunks are rendered at.
  [[nodiscard]] int DeviceRate() const { return deviceRate; }

 private:
  SdlAudioBackend() = default;
  struct Variant {
    std::vector<std::int16_t> pcm;  // interleaved stereo at the device rate
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip, int semitones);

  int deviceRate = 0;
  std::map<std::pair<const AudioClip*, int>, Variant> variants;
  std::vector<std::shared_ptr<AudioClip>> keepAlive;  // the clips the variants were made from
};

}  // namespace engine
