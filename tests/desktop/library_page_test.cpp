#include "desktop/library_page.h"

#include <gtest/gtest.h>

#include "desktop/desktop_stand_ins.h"
#include "desktop/register.h"
#include "desktop/splash_view.h"
#include "engine/core/prefab.h"
#include "engine/debug/debug_gui.h"
#include "engine/ui/ui.h"
#include "foundation/register.h"
#include "foundation/utils/custom_gui.h"
#include "platform/device_managers.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"
#include "testing/debug_overlay.h"

namespace {

class LibraryPageTest : public pinata_testing::RuntimeTest {
 protected:
  // Leaves the overlay switched on, so a test that wants it hidden toggles it once more.
  LibraryPageTest() {
    Rt().SetDebugBuild(true);
    engine::RegisterUiTypes();
    foundation::RegisterFoundationTypes();
    platform::RegisterPlatformTypes();
    desktop::RegisterDesktopTypes();
    standIns = desktop::InstallDesktopStandIns({}, {desktop::EeaAnswer::No, 0.2f});
    // Any message box is answered with button index 1, the second button, which the popup check
    // below depends on.
    standIns.device->SetMessageBox([](auto&, auto&, const std::vector<std::string>&) { return 1; });
    page = desktop::AddLibraryDebugPage();
    foundation::CustomGUI::EnsureCreated();
    Step();
    ToggleOverlay();
  }
  // A right-button press switches the overlay on or off.
  void ToggleOverlay() { pinata_testing::ToggleOverlay([&] { Step(); }); }
  bool Shows(const std::string& label) { return engine::DebugGui::Get().FindControl(label) != nullptr; }
  void Press(const char* label) {
    engine::DebugGui::Get().PressButton(label);
    Step();
  }
  desktop::DesktopStandIns standIns;
  desktop::LibraryDebugPage* page = nullptr;
};

TEST_F(LibraryPageTest, EveryServiceAnswersOnThePage) {
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(foundation::CustomGUI::NeedShowDebugGUI());
  EXPECT_EQ(page->reachabilityAnswer, "local area network (fixed setting)");
  ASSERT_TRUE(Shows("Start reachability polling"));
  Press("Start reachability polling");
  EXPECT_NE(platform::GkInternetReachabilityManager::InstanceIfExist(), nullptr);
  Press("Popup with two buttons");
  Step();  // the button's answer comes in the next frame
  EXPECT_EQ(page->popupAnswer, "Second pressed");
  Press("EEA request");
  // The EEA answer gets 30 more frames, while the other answers are read after one or two.
  StepFrames(30);
  EXPECT_EQ(page->eeaAnswer, "outside the EEA");
  Press("Promo unit");
  EXPECT_EQ(page->promoAnswer, "https://pinatapop.example/community (Subscription)");
  Press("Visit: skipped");
  // Exactly one visit also shows that fetching the unit just before recorded none.
  ASSERT_EQ(standIns.promo->Visits().size(), 1u);
  EXPECT_EQ(standIns.promo->Visits()[0].visitType, 1);
  Press("Memory warning");
  EXPECT_EQ(page->memoryWarnings, 1);
  Press("Share");
  EXPECT_NE(page->shareAnswer.find("I broke the pinata! https://pinatapop.example"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // the rest of the name may vary.
  EXPECT_EQ(page->splashAnswer.rfind("loader_", 0), 0u) << page->splashAnswer;
}

TEST_F(LibraryPageTest, HiddenOverlayDrawsNoLibraryWindow) {
  ToggleOverlay();
  ASSERT_FALSE(foundation::CustomGUI::NeedShowDebugGUI());
  EXPECT_FALSE(Shows("Popup with two buttons"));
}

class SplashViewTest : public pinata_testing::RuntimeTest {};

TEST_F(SplashViewTest, CoversTheScreenUntilTheSceneLoadsAndReleasesItsPicture) {
  engine::RegisterUiTypes();
  platform::RegisterPlatformTypes();
  desktop::RegisterDesktopTypes();
  engine::Screen::SetSize(540, 1170);
  desktop::SplashView* view = desktop::ShowSplash();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Picture(), nullptr);
  // No picture has the ratio of this screen: the closest (1125 x 2436) covers it.
  auto* pic = view->GetGameObject()->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::ui::RectTransform>();
  ASSERT_NE(pic, nullptr);
  // At the full height of 1170 the picture is 1125 * 1170 / 2436 = 540.3 wide, just over the
  // screen. Height is therefore the tight side and is checked closely, while width need only reach
  // 540.
  EXPECT_GE(pic->SizeDelta().x, 540.0f);
  EXPECT_NEAR(pic->SizeDelta().y, 1170.0f, 0.5f);
  // The view must not be touched through the raw pointer after the scene load; the reference reads
  // as null once it is destroyed.
  engine::Ref<desktop::SplashView> ref(view);
  engine::LoadSceneJson(engine::Json{{"objects", engine::Json::array()}}, "empty");
  Step();
  EXPECT_FALSE(ref.Get());
}

}  // namespace
