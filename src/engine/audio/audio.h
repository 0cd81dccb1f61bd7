// Sound output: play a clip at a point with a volume, pause all output, master volume,
// over a swappable backend (SDL_mixer on a real device, or null, which only records).
//   Audio::PlayClipAtPoint(weapon.shotClip, Vector3::Zero(), 1.0f);
//   AudioListener::SetPause(!Settings::IsSoundEnable());
//   Audio::UseSdlBackend();  // the window host; falls back to null when there is no device
// The state is a runtime module, so each runtime starts with the null backend, unpaused.
// Placement: the position only pans, a little (at most kMaxPan, reached kPanWidth world
// units left or right of the listener); there is no distance fade. The SDL backend rounds
// pitch to whole semitones (each pitch of a clip is rendered once and kept).
// While output is paused, new plays are dropped rather than queued: a one-shot sound that
// cannot be heard now means nothing later. Sounds already playing resume with the output.
// Does not do: music, looping sources, 3D attenuation, mixing groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// One play handed to a backend (the null backend records these).
struct AudioPlay {
  std::shared_ptr<AudioClip> clip;  // never null here
  Vector3 position;
  float volume = 1.0f;  // 0..1, master volume applied
  float pan = 0.0f;     // -1 (left) .. 1 (right)
  float pitch = 1.0f;   // > 0
  long long frame = 0;  // Time::FrameCount() when played
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  [[nodiscard]] virtual std::string_view Name() const = 0;
  virtual void Play(const AudioPlay& play) = 0;
  virtual void SetPaused(bool paused) = 0;
  // Silences everything at once.
  virtual void StopAll() = 0;
};

// Plays nothing; keeps the latest plays (at most kKeep) and counts them all.
class NullAudioBackend final : public AudioBackend {
 public:
  static constexpr std::size_t kKeep = 4096;
  [[nodiscard]] std::string_view Name() const override { return "null"; }
  void Play(const AudioPlay& play) override;
  void SetPaused(bool p) override { paused = p; }
  void StopAll() override {}

  [[nodiscard]] const std::vector<AudioPlay>& Plays() const { return plays; }
  [[nodiscard]] long long PlayCount() const { return playCount; }
  [[nodiscard]] bool Paused() const { return paused; }
  void ClearPlays() { plays.clear(); }

 private:
  std::vector<AudioPlay> plays;
  long long playCount = 0;
  bool paused = false;
};

// Runtime module: the backend and the output state.
struct AudioSystem {
  AudioSystem();
  ~AudioSystem();
  std::unique_ptr<AudioBackend> backend;
  float masterVolume = 1.0f;
  bool paused = false;
  Vector3 listenerPosition{};
  long long droppedWhilePaused = 0;
};

class Audio {
 public:
  static constexpr float kMaxPan = 0.3f;
  static constexpr float kPanWidth = 5.0f;

  // Nothing happens for a null clip (templates may leave their clips empty) or while the
  // output is paused. `volume` is clamped to 0..1.
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume = 1.0f,
                              float pitch = 1.0f);

  static void SetMasterVolume(float volume);  // clamped to 0..1
  [[nodiscard]] static float MasterVolume();

  // Opens the default audio device through SDL_mixer. Without a device it logs one line,
  // keeps the null backend and returns false.
  static bool UseSdlBackend();
  static void UseNullBackend();
  static void UseBackend(std::unique_ptr<AudioBackend> backend);
  [[nodiscard]] static AudioBackend& Backend();
  [[nodiscard]] static std::string_view BackendName();
  // The null backend in use, or null when another backend plays (tests read plays here).
  [[nodiscard]] static NullAudioBackend* Null();
  // Plays refused because the output was paused.
  [[nodiscard]] static long long DroppedWhilePaused();
};

// The ear of the scene: the global pause and the point that pans are measured from.
class AudioListener {
 public:
  static void SetPause(bool paused);
  [[nodiscard]] static bool Pause();
  static void SetVolume(float volume) { Audio::SetMasterVolume(volume); }
  [[nodiscard]] static float Volume() { return Audio::MasterVolume(); }
  static void SetPosition(Vector3 position);
  [[nodiscard]] static Vector3 Position();
};

// A one-shot sound on an object: `Play()` plays `clip` where the object is; with
// `playOnEnable` it plays each time the object becomes active (pooled effects).
class AudioSource : public Behaviour {
  PINATA_TYPE(AudioSource)
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool playOnEnable = false;

  void Play();
  void OnEnable() override;
  void Fields(FieldVisitor& v) override;
};

// Registers AudioSource, the "SoundRecipe" JSON loader and the ".wav" file loader.
void RegisterAudioTypes();

}  // namespace engine
