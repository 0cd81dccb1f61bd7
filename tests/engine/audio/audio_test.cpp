/*
 * Plays sounds through Audio and looks at what reaches the backend. The null backend records each
 * play, which lets volume, pan and pitch be read back, while the SDL one is opened under a driver
 * name set in the environment, so no sound hardware is needed. Backend, pause and master volume
 * belong to the current Runtime: a nested one starts with its own, and the outer one's return when
 * it is destroyed. The file loading tests use such a nested Runtime to point the assets at a
 * temporary directory.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "engine/core/prefab.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

// A flat signal will do, as the tests using it look at which clip was played and how, not at its
// sound.
std::shared_ptr<AudioClip> Beep() { return AudioClip::FromSamples(std::vector<std::int16_t>(441, 1000)); }

class AudioTest : public pinata_testing::RuntimeTest {
 protected:
  // Must come before a test builds a template that names AudioSource or loads a clip by path.
  AudioTest() { RegisterAudioTypes(); }
};

TEST_F(AudioTest, NullBackendRecordsPlaysWithVolumePanAndPitch) {
  ASSERT_NE(Audio::Null(), nullptr) << "a fresh runtime starts on the null backend";
  auto clip = Beep();
  Audio::SetMasterVolume(0.5f);
  Audio::PlayClipAtPoint(clip, Vector3::Zero(), 1.0f);
  Audio::PlayClipAtPoint(clip, Vector3{-20, 0, 0}, 0.6f, 2.0f);
  // The two limits are tested at once. Volume 7 is cut to 1 and then halved by the master volume,
  // giving 0.5; cut after the multiplication it would be 3.5, then 1. An x of 2.5 gives half the
  // greatest pan.
  Audio::PlayClipAtPoint(clip, Vector3{2.5f, 0, 0}, 7.0f);
  Audio::PlayClipAtPoint(nullptr, Vector3::Zero(), 1.0f);  // an empty clip field: nothing

  const auto& plays = Audio::Null()->Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, clip);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays[0].pan, 0.0f);
  // 0.6 * 0.5 = 0.3.
  EXPECT_FLOAT_EQ(plays[1].volume, 0.3f);
  EXPECT_FLOAT_EQ(plays[1].pan, -Audio::kMaxPan);  // far left: the pan is capped
  EXPECT_FLOAT_EQ(plays[1].pitch, 2.0f);
  EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);  // volume clamped to 1 before the master volume
  EXPECT_FLOAT_EQ(plays[2].pan, Audio::kMaxPan * 0.5f);
}

TEST_F(AudioTest, PausedOutputDropsNewPlaysAndResumes) {
  auto clip = Beep();
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::Pause());
  EXPECT_TRUE(Audio::Null()->Paused());
  Audio::PlayClipAtPoint(clip, Vector3::Zero(), 1.0f);
  EXPECT_EQ(Audio::Null()->PlayCount(), 0);
  EXPECT_EQ(Audio::DroppedWhilePaused(), 1);

  AudioListener::SetPause(false);
  EXPECT_FALSE(Audio::Null()->Paused());
  Audio::PlayClipAtPoint(clip, Vector3::Zero(), 1.0f);
  // One, not two: the sound asked for during the pause was dropped, not kept back to burst out on
  // resuming.
  EXPECT_EQ(Audio::Null()->PlayCount(), 1);
}

TEST_F(AudioTest, PauseCarriesOverToANewBackend) {
  AudioListener::SetPause(true);
  Audio::UseNullBackend();
  // Null() is asked again because the earlier backend has been replaced. Pause is kept outside the
  // backend and handed to the new one, otherwise a switch during a pause would let sound through.
  EXPECT_TRUE(Audio::Null()->Paused());
}

TEST_F(AudioTest, EachRuntimeStartsUnpausedOnTheNullBackend) {
  AudioListener::SetPause(true);
  Audio::SetMasterVolume(0.1f);
  {
    // Becomes the current Runtime for this block. The static calls inside reach its audio state,
    // not the paused and quietened state outside.
    Runtime fresh(pinata_testing::TestOptions());
    EXPECT_FALSE(AudioListener::Pause());
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
    EXPECT_EQ(Audio::BackendName(), "null");
  }
  EXPECT_TRUE(AudioListener::Pause());
}

TEST_F(AudioTest, AudioSourcePlaysOnEnableWhereItsObjectIs) {
  auto* go = GameObject::Create("Burst");
  // Inactive until clip, volume and position are set, because activation is the moment that plays
  // the sound.
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = Beep();
  source->volume = 0.4f;
  source->playOnEnable = true;
  go->GetTransform()->SetPosition({5, 1, 0});
  go->SetActive(true);
  ASSERT_EQ(Audio::Null()->Plays().size(), 1u);
  EXPECT_EQ(Audio::Null()->Plays()[0].position, (Vector3{5, 1, 0}));
  EXPECT_FLOAT_EQ(Audio::Null()->Plays()[0].volume, 0.4f);
}

// Writes a 16-bit PCM WAV file.
void WriteWav(const std::filesystem::path& file, int rate, int channels, const std::vector<std::int16_t>& interleaved) {
  // Binary mode keeps the stream from altering bytes that look like line ends. The folder must
  // already exist.
  std::ofstream out(file, std::ios::binary);
  // The numbers go out in the machine's own byte order. WAV wants the lowest byte first, so this
  // needs a little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  auto bytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  out.write("RIFF", 4);
  // The size that follows "RIFF" leaves out the first 8 bytes: 4 for "WAVE", 24 for the format
  // chunk and 8 for the data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame below: 22050 Hz in stereo gives 88200 and 4.
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(interleaved.data()), bytes);
}

class WavTest : public AudioTest {
 protected:
  WavTest() {
    // The process id keeps test processes that run side by side out of each other's files, and
    // lets the destructor remove the whole folder.
    dir = std::filesystem::temp_directory_path() / ("pinata_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
  }
  ~WavTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(WavTest, StereoFileIsMixedDownAndResampledToTheClipRate) {
  // 0.1 s at 22050 Hz: left at +8000, right at +4000.
  std::vector<std::int16_t> pcm;
  for (int i = 0; i < 2205; ++i) pcm.insert(pcm.end(), {8000, 4000});
  WriteWav(dir / "sounds/step.wav", 22050, 2, pcm);
  auto opts = pinata_testing::TestOptions();
  opts.assetsDir = dir;
  // A local, so it is gone before the fixture deletes the directory its assets come from.
  Runtime rt(std::move(opts));
  auto clip = AssetDatabase::Load<AudioClip>("sounds/step.wav");
  ASSERT_TRUE(clip);
  // Resampling may gain or lose a few samples at the ends, hence the 2 ms of room.
  EXPECT_NEAR(clip->Length(), 0.1f, 0.002f);
  // (8000 + 4000) / 2 = 6000. The middle sample is used because the resampler may bend the values
  // near the edges.
  EXPECT_NEAR(clip->Samples()[clip->SampleCount() / 2], 6000, 60);
}

TEST_F(WavTest, UnreadableFileIsALoadErrorNamingIt) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // load below.
  std::ofstream(dir / "sounds/broken.wav") << "not a riff file at all";
  auto opts = pinata_testing::TestOptions();
  opts.assetsDir = dir;
  Runtime rt(std::move(opts));
  try {
    (void)AssetDatabase::Load<AudioClip>("sounds/broken.wav");
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.wav"), std::string::npos) << e.what();
  }
}

TEST_F(AudioTest, ClipFieldsLoadRecipesInTemplates) {
  Json j = Json::parse(R"({"name": "Gun", "components": [{"type": "AudioSource", "clip": "sounds/shot_rifle.json"}]})");
  auto tree = BuildObjectTree(j, "test.json");
  auto* source = tree->GetComponent<AudioSource>();
  ASSERT_TRUE(source && source->clip);
  EXPECT_EQ(source->clip, AssetDatabase::Load<AudioClip>("sounds/shot_rifle.json"));  // cached, not rendered twice
}

// SDL reads the driver name from the environment on every audio start-up.
class ScopedAudioDriver {
 public:
  explicit ScopedAudioDriver(const char* name) {
    // Copied into a string, since the pointer from getenv may stop being valid once setenv changes
    // the variable.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous = old;
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  // Puts the environment back, so that a later test doesn't open SDL under this test's driver. A
  // variable that wasn't set before is removed again.
  ~ScopedAudioDriver() {
    if (previous.empty())
      ::unsetenv("SDL_AUDIODRIVER");
    else
      ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  }

 private:
  std::string previous;
};

TEST_F(AudioTest, SdlBackendWithoutADeviceFallsBackToNullWithOneLogLine) {
  // No driver has this name, so opening fails even on a machine with working sound.
  ScopedAudioDriver driver("no_such_audio_driver");
  EXPECT_FALSE(Audio::UseSdlBackend());
  EXPECT_EQ(Audio::BackendName(), "null");
  EXPECT_EQ(log.Count("Audio: no audio device"), 1);
  Audio::PlayClipAtPoint(Beep(), Vector3::Zero(), 1.0f);
  // A failed opening must leave a backend that still accepts plays, so callers needn't check the
  // result.
  EXPECT_EQ(Audio::Null()->PlayCount(), 1);
}

TEST_F(AudioTest, SdlBackendPlaysPausesAndClosesOnTheDummyDevice) {
  ScopedAudioDriver driver("dummy");
  ASSERT_TRUE(Audio::UseSdlBackend());
  EXPECT_EQ(Audio::BackendName(), "sdl");
  // Null() gives a pointer only while the null backend is the active one; code that reads recorded
  // plays has to allow for this.
  EXPECT_EQ(Audio::Null(), nullptr);
  auto clip = AssetDatabase::Load<AudioClip>("sounds/coin_blip.json");
  // More plays than channels: the oldest sounds give way.
  for (int i = 0; i < 40; ++i) Audio::PlayClipAtPoint(clip, Vector3{static_cast<float>(i % 7) - 3, 0, 0}, 1.0f, 1.0f + i * 0.05f);
  // Pausing and resuming while channels are still busy checks that the running sounds survive
  // both.
  AudioListener::SetPause(true);
  AudioListener::SetPause(false);
  Audio::UseNullBackend();  // closes the device
  EXPECT_EQ(Audio::BackendName(), "null");
  // The device opens again after being closed.
  EXPECT_TRUE(Audio::UseSdlBackend());
}

}  // namespace
