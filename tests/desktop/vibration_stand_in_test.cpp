#include <gtest/gtest.h>

#include "desktop/camera_shake.h"
#include "desktop/desktop_stand_ins.h"
#include "desktop/register.h"
#include "engine/render/camera.h"
#include "platform/gk_activity.h"
#include "platform/vibration.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkVibrationManager;
using platform::VibrationType;

class DesktopVibrationTest : public pinata_testing::RuntimeTest {
 protected:
  DesktopVibrationTest() {
    desktop::RegisterDesktopTypes();
    standIns = desktop::InstallDesktopStandIns();
  }
  desktop::DesktopStandIns standIns;
};

TEST_F(DesktopVibrationTest, HeadlessRunLogsThePresetAtDebugLevel) {
  GkVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  bool found = false;
  for (auto& l : log.Lines())
    if (l.text == "Vibration: 35 ms at amplitude 200") found = l.level == engine::LogLevel::Debug;
  EXPECT_TRUE(found);
}

TEST_F(DesktopVibrationTest, PresetShakesTheCameraAndItComesBackToRest) {
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->AddComponent<engine::Camera>();
  camObject->GetTransform()->SetLocalPosition({0, 2, -10});
  Step();
  GkVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  EXPECT_TRUE(log.Contains("Vibration: 35 ms at amplitude 200, camera shaken"));
  auto* shake = camObject->GetComponent<desktop::CameraShake>();
  ASSERT_NE(shake, nullptr);
  float moved = 0;
  engine::Vector3 rest{0, 2, -10};
  for (int i = 0; i < 3; ++i) {
    Step();
    moved = std::max(moved, (camObject->GetTransform()->LocalPosition() - rest).Magnitude());
    // Another mover in the middle of the shake: its position becomes the rest position.
    if (i == 0) {
      // Later distances are measured from here, or the jump itself would count as shake.
      rest = {1, 2, -10};
      camObject->GetTransform()->SetLocalPosition(rest);
    }
  }
  EXPECT_GT(moved, 0.0f);
  // The offset scales with amplitude: 0.25 x 200 / 255 is about 0.196, plus a little for float
  // rounding.
  EXPECT_LE(moved, 0.25f * 200 / 255 + 1e-4f);
  StepFrames(10);
  EXPECT_FALSE(shake->IsShaking());
  // Exact equality: the shake must leave no remainder and must not restore the position from
  // before the jump.
  EXPECT_EQ(camObject->GetTransform()->LocalPosition(), (engine::Vector3{1, 2, -10}));
}

TEST_F(DesktopVibrationTest, LibraryActivityStandInsAnswer) {
  EXPECT_FALSE(platform::GkActivity::IsNeedUpdate());
  platform::GkActivity::ShowToast("saved");
  EXPECT_TRUE(log.Contains("Toast: saved"));
  EXPECT_FALSE(log.Contains("no stand-in"));
}

}  // namespace
