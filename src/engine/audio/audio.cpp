/*
 * Decides whether and how a sound is played, then hands it to the installed backend. Sources and
 * direct callers meet in PlayClipAtPoint, which works out volume, pan and pitch from the shared
 * state and passes on a finished AudioPlay. That state belongs to the current runtime, so these
 * calls need one. Swapping the backend silences the old one and carries the pause over to the new.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/sdl_audio_backend.h"
#include "engine/audio/sound_recipe.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {
AudioSystem& State() { return Runtime::Current().Module<AudioSystem>(); }
}  // namespace

// With 4096 plays held, the next one first drops the oldest 2048, which leaves 2049 after the
// push. Dropping half at a time keeps the shifting of elements rare.
void NullAudioBackend::Play(const AudioPlay& play) {
  ++playCount;
  if (plays.capacity() < kKeep) plays.reserve(kKeep);  // once: no regrowth while playing
  // Long headless runs keep only the latest plays.
  if (plays.size() >= kKeep) plays.erase(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(kKeep / 2));
  plays.push_back(play);
}

// Starting with a backend lets the functions below use the pointer without a null check;
// UseBackend keeps it that way.
AudioSystem::AudioSystem() : backend(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  if (backend) backend->StopAll();
}

void Audio::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume, float pitch) {
  if (!clip) return;
  AudioSystem& s = State();
  // Tested before volume and length, so a silent or empty play during a pause also counts as
  // dropped.
  if (s.paused) {
    ++s.droppedWhilePaused;
    return;
  }
  AudioPlay play;
  play.clip = clip;
  play.position = position;
  play.volume = std::clamp(volume, 0.0f, 1.0f) * s.masterVolume;
  // With the listener at x = 0, a sound at x = 2.5 gets 0.5 * 0.3 = 0.15; from x = 5 on it stays
  // at 0.3.
  play.pan = std::clamp((position.x - s.listenerPosition.x) / kPanWidth, -1.0f, 1.0f) * kMaxPan;
  // Zero, negative and NaN pitches become 1, because the SDL backend takes the logarithm of the
  // pitch.
  play.pitch = pitch > 0.0f ? pitch : 1.0f;
  play.frame = Time::FrameCount();
  if (play.volume <= 0.0f || clip->SampleCount() == 0) return;
  s.backend->Play(play);
}

void Audio::SetMasterVolume(float volume) { State().masterVolume = std::clamp(volume, 0.0f, 1.0f); }
float Audio::MasterVolume() { return State().masterVolume; }

bool Audio::UseSdlBackend() {
  std::string error;
  auto sdl = SdlAudioBackend::Open(error);
  if (!sdl) {
    Log::Warning("Audio: no audio device (" + error + "), playing silently");
    // This installs a fresh null backend, so plays recorded by an earlier one are gone.
    UseNullBackend();
    return false;
  }
  UseBackend(std::move(sdl));
  return true;
}

void Audio::UseNullBackend() { UseBackend(std::make_unique<NullAudioBackend>()); }

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) {
  assert(backend && "Audio::UseBackend: a backend is needed");
  AudioSystem& s = State();
  if (s.backend) s.backend->StopAll();
  s.backend = std::move(backend);
  s.backend->SetPaused(s.paused);
}

AudioBackend& Audio::Backend() { return *State().backend; }
std::string_view Audio::BackendName() { return State().backend->Name(); }
NullAudioBackend* Audio::Null() { return dynamic_cast<NullAudioBackend*>(State().backend.get()); }
long long Audio::DroppedWhilePaused() { return State().droppedWhilePaused; }

void AudioListener::SetPause(bool paused) {
  AudioSystem& s = State();
  if (s.paused == paused) return;
  s.paused = paused;
  s.backend->SetPaused(paused);
}

bool AudioListener::Pause() { return State().paused; }
void AudioListener::SetPosition(Vector3 position) { State().listenerPosition = position; }
Vector3 AudioListener::Position() { return State().listenerPosition; }

// The position is read once, at the start; a sound does not follow its object afterwards.
void AudioSource::Play() { Audio::PlayClipAtPoint(clip, GetTransform()->Position(), volume, pitch); }

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("pitch", pitch);
  v("playOnEnable", playOnEnable);
}

void RegisterAudioTypes() {
  ComponentRegistry::Register<AudioSource>();
  AssetDatabase::RegisterJsonLoader("SoundRecipe", [](const Json& j, const std::string& file) -> std::shared_ptr<Asset> {
    return AudioClip::FromSamples(SynthesizeRecipe(ParseSoundRecipe(j, file)));
  });
  AssetDatabase::RegisterFileLoader(".wav", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
    return AudioClip::LoadWav(file);
  });
}

}  // namespace engine
