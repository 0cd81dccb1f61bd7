#include <gtest/gtest.h>

#include "desktop/ad_overlay.h"
#include "desktop/desktop_stand_ins.h"
#include "desktop/register.h"
#include "engine/core/headless_host.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "testing/runtime_fixture.h"

namespace {

// Drawn off-screen: the overlay covers the whole screen and shows its close button.
class AdOverlayRenderTest : public pinata_testing::RuntimeTest {};

TEST_F(AdOverlayRenderTest, CoversTheScreenWithTheCloseButtonTopRight) {
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  desktop::RegisterDesktopTypes();
  ASSERT_TRUE(engine::UseOffscreenRendering(Rt(), 540, 960));
  // The game below: a bright white world.
  auto* camObject = engine::GameObject::Create("Main Camera");
  camObject->AddComponent<engine::Camera>()->SetBackgroundColor(engine::Color::White());

  auto* overlay = desktop::AdOverlay::Show(desktop::AdKind::Rewarded, 5.0f, false, nullptr);
  StepFrames(2);
  auto frame = engine::RenderSystem::Get().Backend()->ReadPixels();
  ASSERT_TRUE(frame.has_value());
  if (const char* out = std::getenv("PINATA_SCREENSHOT_DIR")) {
    engine::SaveScreenshot(std::filesystem::path(out) / "ad_overlay.png");
  }
  // The backdrop (outline violet, nearly opaque) at a corner far from the card and button.
  auto corner = frame->At(10, 950);
  EXPECT_LT(corner.r, 80);
  EXPECT_LT(corner.g, 60);
  // The close button (danger red) near the top-right corner: 1080x1920 canvas units at half scale.
  auto button = frame->At(540 - 85, 55);
  EXPECT_GT(button.r, 200);
  EXPECT_LT(button.g, 130);
  EXPECT_EQ(overlay->CountdownText(), "5");
  // Presses anywhere go to the overlay, never to the game below it.
  auto* hit = engine::ui::UiSystem::Get().RaycastAll({20, 20});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetGameObject()->Name(), "Backdrop");
}

}  // namespace
