/*
 * Presses buttons on the mediation debug page and checks which Java calls and log lines follow.
 * The fixture puts a recorder behind the Java bridge, creates the page in a debug runtime and
 * steps frames; the tests then switch the overlay on, press buttons by label and read the recorded
 * calls back as text. Callbacks travel the other way: a test takes a proxy out of a recorded call,
 * invokes it on another thread and steps a frame before reading the event log.
 */
#include "platform/mediation_debug_page.h"

#include <gtest/gtest.h>

#include <thread>

#include "desktop/recording_java.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_gui.h"
#include "platform/gk_ironsource.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"
#include "testing/debug_overlay.h"

namespace {

using platform::MediationDebugPage;

class MediationDebugPageTest : public pinata_testing::RuntimeTest {
 protected:
  // The debug flag has to be set before EnsureCreated, since a runtime without it gets no page.
  // The recorder already exists here, because member initialisers run before the constructor body.
  MediationDebugPageTest() {
    Rt().SetDebugBuild(true);
    platform::RegisterPlatformTypes();
    platform::JavaBridge::Install(java);
    foundation::CustomGUI::EnsureCreated();
    MediationDebugPage::EnsureCreated();
    Step();
  }
  engine::DebugGui& Gui() { return engine::DebugGui::Get(); }
  void SwitchOverlay() { pinata_testing::ToggleOverlay([&] { Step(); }); }
  void Press(const char* label) {
    // A fatal assertion leaves only Press, so after a missing button the calling test still goes
    // on to its next line.
    ASSERT_NE(Gui().FindControl(label), nullptr) << label << " is not on the page";
    Gui().PressButton(label);
    Step();
  }
  bool Shows(const char* label) { return Gui().FindControl(label) != nullptr; }
  MediationDebugPage* Page() {
    engine::GameObject* go = engine::FindObjectByName("MediationDebugPage");
    return go ? go->GetComponent<MediationDebugPage>() : nullptr;
  }
  std::vector<std::string> Described(const char* method) {
    std::vector<std::string> out;
    for (const auto& c : java->CallsTo(method)) out.push_back(c.Describe());
    return out;
  }
  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

TEST_F(MediationDebugPageTest, DrawsOnlyWhileTheOverlayIsOnAndOnlyInDebugRuntimes) {
  ASSERT_NE(Page(), nullptr);
  Step();
  EXPECT_FALSE(Shows("Show video"));
  SwitchOverlay();
  EXPECT_TRUE(Shows("Show video"));
  EXPECT_TRUE(Shows("Show offerwall"));
  EXPECT_TRUE(Shows("AdMob show banner"));

  // The fixture's page exists, yet the lookup finds nothing, so names are now looked up in this
  // second runtime.
  engine::Runtime release(pinata_testing::TestOptions());
  MediationDebugPage::EnsureCreated();
  EXPECT_EQ(engine::FindObjectByName("MediationDebugPage"), nullptr);
}

TEST_F(MediationDebugPageTest, InitialiseIsOfferedOnlyOnceConsentWasSet) {
  SwitchOverlay();
  EXPECT_FALSE(Shows("IS initialize"));
  EXPECT_FALSE(Shows("AdMob initialize"));
  // Either answer unlocks the initialise button: "no" is given for one network and "yes" for the
  // other, and Press fails if the button is still absent.
  Press("IS consent no");
  Press("IS initialize");
  Press("AdMob consent yes");
  Press("AdMob initialize");
  EXPECT_FALSE(Rt().QuitRequested());
  EXPECT_EQ(Described("GkIronSourceSetUserConsent").at(0),
            "com.gkcore.GkIronSourceManager.GkIronSourceManager.GkIronSourceSetUserConsent(false)");
  EXPECT_EQ(java->CallsTo("GkIronSourceInit").size(), 1u);
  EXPECT_EQ(java->CallsTo("GkAdmobInit").size(), 1u);
}

TEST_F(MediationDebugPageTest, ShowsEachKindAndMovesAndResizesTheAdmobBanner) {
  SwitchOverlay();
  for (const char* method :
       {"GkIronSourceIsVideoAvailable", "GkIronSourceIsInterstitialAvailable", "GkIronSourceIsBannerAvailable"})
    java->Answer(method, true);
  Press("Fetch interstitial");
  Press("Show interstitial");
  Press("Show video");
  Press("Show offerwall");
  Press("Receive credits");
  Press("IS show banner");
  Press("IS hide banner");
  for (const char* method :
       {"GkIronSourceFetchInterstitial", "GkIronSourceShowInterstitial", "GkIronSourceShowVideoAd",
        "GkIronSourceShowOfferwall", "GkIronSourceReceiveCredits", "GkIronSourceShowBanner", "GkIronSourceHideBanner"})
    EXPECT_EQ(java->CallsTo(method).size(), 1u) << method;

  const std::string cls = "com.gkcore.GkAdmobManager.GkAdmobManager.";
  // TopRight is position 3. Two steps up give size 2, so Resize sends (2, 3), while the size-only
  // button sends (2, 1). Three steps down go 1, 0 and then 9, so the last Resize sends (9, 3).
  Press("TopRight");
  Press(">");
  Press(">");
  Press("Resize");
  Press("Resize (size only)");  // always Bottom
  Press("<");
  Press("<");
  Press("<");  // wraps round to the invalid size
  Press("Resize");
  Press("AdMob show banner");
  Press("AdMob hide banner");
  EXPECT_EQ(Described("GkAdmobSetPosition"), std::vector<std::string>{cls + "GkAdmobSetPosition(3)"});
  EXPECT_EQ(Described("GkAdmobResize"),
            (std::vector<std::string>{cls + "GkAdmobResize(2, 3)", cls + "GkAdmobResize(2, 1)",
                                      cls + "GkAdmobResize(9, 3)"}));
  EXPECT_EQ(java->CallsTo("GkAdmobShowBanner").size(), 1u);
  EXPECT_EQ(java->CallsTo("GkAdmobHideBanner").size(), 1u);
}

TEST_F(MediationDebugPageTest, LogsTheRaisedEventsAndSavesTheCreditsItReceives) {
  SwitchOverlay();
  Press("IS consent yes");
  Press("IS initialize");
  // Joining at once keeps the reports in the order they are written, while their effects are
  // checked only after the next Step.
  auto report = [&](const char* method, std::size_t index, platform::JavaArgs args) {
    auto proxy = std::get<platform::JavaProxyPtr>(java->CallsTo(method).at(0).args.at(index));
    std::thread t([&] { EXPECT_TRUE(proxy->Invoke("OnCallback", args)); });
    t.join();
  };
  // The log shows differences between totals: 100 with true adds no line, 150 then logs 50, and
  // the repeated 150 logs 0.
  report("GkIronSourceSetOfferwallCallbacks", 1, {std::int32_t{100}, true});
  report("GkIronSourceSetOfferwallCallbacks", 1, {std::int32_t{150}, false});
  report("GkIronSourceSetOfferwallCallbacks", 1, {std::int32_t{150}, false});  // counted already
  report("GkIronSourceSetBannerCallbacks", 0, {true});
  Step();
  EXPECT_EQ(platform::GkIronSourceManager::CurrentReceivedCredits(), 150);
  EXPECT_EQ(Page()->EventLog(),
            (std::deque<std::string>{"IronSource credits received: 50", "IronSource credits received: 0",
                                     "IronSource banner loaded (true)"}));
  // Twenty further events overfill the log, which stays at kLogLines entries with the newest at
  // the back.
  for (int i = 0; i < 20; ++i) report("GkIronSourceSetBannerCallbacks", 1, {});
  Step();
  EXPECT_EQ(Page()->EventLog().size(), MediationDebugPage::kLogLines);
  EXPECT_EQ(Page()->EventLog().back(), "IronSource banner clicked");
}

}  // namespace
