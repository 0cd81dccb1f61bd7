#include "desktop/async_texture_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/application.h"
#include "foundation/assets/texture_manager.h"
#include "testing/runtime_fixture.h"

namespace {

using foundation::TextureManager;

class AsyncLoaderTest : public pinata_testing::RuntimeTest {
 protected:
  AsyncLoaderTest() { TextureManager::RegisterLoader(loader); }
  static std::string Picture(const char* name) {
    return "file://" + engine::Application::AssetsPath().string() + "/Textures/Loader/" + name;
  }
  // Frames until nothing is in flight (decodes need real time, not frames; a minute at most,
  // for slow machines and sanitizer builds).
  void Drain() {
    for (int i = 0; i < 30000 && TextureManager::LoadingCount() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    Step();  // the last answers reach their textures in this frame
  }
  std::shared_ptr<desktop::AsyncTextureLoader> loader = std::make_shared<desktop::AsyncTextureLoader>(3);
};

TEST_F(AsyncLoaderTest, PlaceholderOfThePreloadSizeIsFilledOnTheMainThread) {
  auto tex = TextureManager::LoadTextureAsync(Picture("loader_1125x2436.png"), false, 8, 16);
  EXPECT_EQ(tex->Width(), 8);
  EXPECT_EQ(tex->Height(), 16);
  EXPECT_TRUE(tex->DontSave());
  Drain();
  EXPECT_EQ(tex->Width(), 1125);
  EXPECT_EQ(tex->Height(), 2436);
  EXPECT_EQ(TextureManager::FilledCount(), 1u);
  EXPECT_EQ(loader->HeldPictures(), 0u);  // the pixels moved into the texture
  // A screen-sized preload is not allocated on the main thread.
  auto big = TextureManager::LoadTextureAsync(Picture("loader_1080x1920.png"), false, 1080, 1920);
  EXPECT_EQ(big->Width(), 4);
  Drain();
  EXPECT_EQ(big->Width(), 1080);
}

TEST_F(AsyncLoaderTest, ManyLoadsAndUnloadsInFlightEndWithNothingHeldOrLeft) {
  const char* names[] = {"loader_1080x1920.png", "loader_1125x2436.png", "loader_1536x2048.png", "missing.png"};
  std::vector<std::shared_ptr<engine::Texture>> kept, unloaded;
  for (int i = 0; i < 60; ++i) {
    auto t = TextureManager::LoadTextureAsync(Picture(names[i % 4]), false, 4, 4);
    if (i % 3 == 0) {
      TextureManager::UnloadTexture(t);  // while its decode may be running
      unloaded.push_back(t);
    } else {
      kept.push_back(t);
    }
    if (i % 7 == 0) Step();
  }
  Drain();
  EXPECT_EQ(TextureManager::LoadingCount(), 0u);
  for (auto& t : unloaded) EXPECT_EQ(t->Width(), 4) << "an unloaded texture was filled";
  std::size_t filled = 0, missing = 0;
  for (auto& t : kept) (t->Width() > 4 ? filled : missing)++;
  EXPECT_EQ(filled + missing, kept.size());
  EXPECT_EQ(TextureManager::FilledCount(), filled);
  // Every fourth picture does not exist; those kept stay 4 x 4 placeholders.
  EXPECT_GT(missing, 0u);
  EXPECT_GT(filled, 0u);
  for (auto& t : kept) TextureManager::UnloadTexture(t);
  EXPECT_EQ(loader->HeldPictures(), 0u);
}

TEST_F(AsyncLoaderTest, SynchronousLoadUsesTheLoaderAndInfoReadsThePngHeader) {
  auto info = loader->GetInfo(Picture("loader_1536x2048.png"));
  EXPECT_TRUE(info.exist);
  EXPECT_EQ(info.width, 1536);
  EXPECT_EQ(info.height, 2048);
  EXPECT_FALSE(loader->GetInfo(Picture("none.png")).exist);
  auto tex = TextureManager::LoadTexture(Picture("loader_1080x1920.png"), false);
  EXPECT_EQ(tex->Width(), 1080);
}

// The cap is the file's size, on both paths; a file just under it is read, not refused.
TEST_F(AsyncLoaderTest, AFileAboveSixtyFourMebibytesIsRefusedWithAWarning) {
  auto dir = std::filesystem::temp_directory_path() / ("pinata-loader-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto big = dir / "big.png", under = dir / "under.png";
  std::ofstream(big, std::ios::binary) << "x";
  std::filesystem::resize_file(big, (64u << 20) + 1);  // sparse: nothing is written
  std::filesystem::copy_file(engine::Application::AssetsPath() / "Textures/Loader/loader_1080x1920.png", under);
  std::filesystem::resize_file(under, 64u << 20);  // a real picture padded up to the cap
  EXPECT_EQ(loader->LoadTexture(big.string(), false), 0u);
  EXPECT_EQ(log.Count("is larger than 64 MiB"), 1);
  auto tex = TextureManager::LoadTextureAsync("file://" + big.string(), false, 4, 4);
  Drain();
  EXPECT_EQ(tex->Width(), 4);  // answered as a failure: the placeholder stays
  EXPECT_EQ(log.Count("is larger than 64 MiB"), 2);
  EXPECT_NE(loader->LoadTexture(under.string(), false), 0u);
  EXPECT_EQ(log.Count("is larger than 64 MiB"), 2);
  std::filesystem::remove_all(dir);
}

TEST_F(AsyncLoaderTest, EndingTheRuntimeWithLoadsInFlightIsSafe) {
  {
    engine::Runtime other(pinata_testing::TestOptions());
    auto l = std::make_shared<desktop::AsyncTextureLoader>(2);
    TextureManager::RegisterLoader(l);
    for (int i = 0; i < 10; ++i) (void)TextureManager::LoadTextureAsync(Picture("loader_1536x2048.png"), false, 4, 4);
  }  // the workers are stopped with the runtime; late answers are dropped
  SUCCEED();
}

}  // namespace
