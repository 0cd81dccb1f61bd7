// A fresh runtime for render tests with its own assets folder (written per test), the
// render types registered, and helpers to make sprites, cameras and renderers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace render_testing {

// 100 x 100 at 100 px per unit: top-left quarter red, top-right blue, bottom half green.
inline constexpr const char* kQuadSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<rect x="0" y="0" width="50" height="50" fill="#ff0000"/>
<rect x="50" y="0" width="50" height="50" fill="#0000ff"/>
<rect x="0" y="50" width="100" height="50" fill="#00ff00"/>
</svg>)";

inline const engine::Color32 kRed{255, 0, 0, 255};
inline const engine::Color32 kBlue{0, 0, 255, 255};
inline const engine::Color32 kGreen{0, 255, 0, 255};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest();
  ~RenderTest() override;

  engine::Runtime& Rt() { return *rt; }
  const std::filesystem::path& AssetsDir() const { return assets; }
  void WriteAsset(const std::string& path, const std::string& content);
  void Step(float seconds = 1.0f / 60.0f);

  // A camera at the origin with the given half height.
  engine::Camera* MakeCamera(float orthographicSize, engine::Color background = engine::Color::Black());
  engine::SpriteRenderer* MakeSprite(const std::shared_ptr<engine::Sprite>& sprite, engine::Vector3 position = {});
  // A sprite of one solid pixel (1 x 1 world unit at 1 px per unit).
  static std::shared_ptr<engine::Sprite> SolidSprite(engine::Color32 colour);

  engine::LogCapture log;

 private:
  std::filesystem::path assets;
  std::unique_ptr<engine::Runtime> rt;
};

// Colours match within `tolerance` per channel.
::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 4);

}  // namespace render_testing
