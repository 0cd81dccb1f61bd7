#include "engine/render/frame_cache.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"

namespace {

using engine::Color;
using engine::FrameCache;
using engine::NullRenderBackend;
using engine::Rect;

// A window-like frame: a moving sprite under an optional near-opaque full-screen backdrop,
// and a label on top.
struct Scene {
  std::shared_ptr<engine::Texture> sprite = engine::Texture::FromImage(engine::Image::Filled(4, 4, {255, 0, 0, 255}));
  std::shared_ptr<engine::Texture> label = engine::Texture::FromImage(engine::Image::Filled(4, 4, {0, 0, 255, 255}));
  float spriteX = 10, labelX = 50;
  float backdropAlpha = 0;  // 0: no backdrop

  void Draw(engine::RenderBackend& b) const {
    b.Clear(Color::Black());
    b.DrawTexture(*sprite, {.position = {spriteX, 10}, .size = {20, 20}});
    if (backdropAlpha > 0) b.FillRect({0, 0, 100, 200}, Color(0.3f, 0.2f, 0.6f, backdropAlpha));
    b.PushClipRect({0, 0, 100, 100});
    b.DrawTexture(*label, {.position = {labelX, 40}, .size = {10, 10}});
    b.PopClipRect();
  }
};

class FrameCacheTest : public ::testing::Test {
 protected:
  // Draws one frame through the cache; true when it reached the window.
  bool Frame() {
    const int before = window.Stats().DrawCalls() + window.Stats().clears;
    scene.Draw(cache.Begin(window));
    const bool shown = cache.End();
    EXPECT_EQ(shown, window.Stats().DrawCalls() + window.Stats().clears > before);  // all or nothing reaches it
    return shown;
  }
  NullRenderBackend window{100, 200};
  FrameCache cache;
  Scene scene;
};

TEST_F(FrameCacheTest, AnUnchangedFrameIsNotDrawnAgainButRefreshedNowAndThen) {
  EXPECT_TRUE(Frame());
  for (int i = 1; i < FrameCache::kRefreshFrames; ++i) EXPECT_FALSE(Frame()) << i;
  EXPECT_TRUE(Frame());  // the refresh
  EXPECT_FALSE(Frame());
  scene.labelX = 51;
  EXPECT_TRUE(Frame());
  scene.label->SetPixels(engine::Image::Filled(4, 4, {0, 255, 0, 255}));  // same call, new pixels
  EXPECT_TRUE(Frame());
}

TEST_F(FrameCacheTest, ChangesUnderANearOpaqueBackdropAreCaughtUpAFewTimesASecond) {
  scene.backdropAlpha = 0.94f;
  EXPECT_TRUE(Frame());
  int shown = 0;
  for (int i = 0; i < 60; ++i) {
    scene.spriteX += 1;  // only the covered sprite moves
    shown += Frame() ? 1 : 0;
  }
  EXPECT_EQ(shown, 60 / FrameCache::kCoveredRefreshFrames);
  scene.labelX = 70;  // what shows always goes out at once
  EXPECT_TRUE(Frame());
  scene.backdropAlpha = 0.5f;  // a see-through backdrop covers nothing
  EXPECT_TRUE(Frame());
  scene.spriteX += 1;
  EXPECT_TRUE(Frame());
}

TEST_F(FrameCacheTest, DirectDrawingAlwaysShowsTheFrame) {
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());
  for (int i = 0; i < 2; ++i) {
    scene.Draw(cache.Begin(window));
    (void)cache.NativeRenderer();  // the debug overlay draws straight to the renderer
    EXPECT_TRUE(cache.End());
  }
  EXPECT_TRUE(Frame());  // the frame after direct drawing is compared with nothing
  EXPECT_FALSE(Frame());
}

}  // namespace
