/*
 * Checks the AdMob manager by the calls it sends to Java and by the events it raises when Java
 * calls back. A RecordingJava is installed as the bridge, keeps each call with its arguments and
 * gives the answers a test sets by method name. Registration hands proxy objects over as
 * arguments, so a test takes them back out of the record and invokes them from a second thread, as
 * Java would. The last suite uses neither the recorder nor the fixture's values and reads the
 * settings as shipped.
 */
#include "platform/gk_admob.h"

#include <gtest/gtest.h>

#include <thread>

#include "desktop/recording_java.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_ironsource.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::RecordingJava;
using platform::BannerPosition;
using platform::BannerSize;
using platform::GkAdmobManager;
using platform::GkAdmobSettings;

constexpr const char* kClass = "com.gkcore.GkAdmobManager.GkAdmobManager";

class AdmobTest : public pinata_testing::RuntimeTest {
 protected:
  AdmobTest() {
    platform::RegisterPlatformTypes();
    // The recorder exists by now although it is declared last, because member initialisers run
    // before the constructor body.
    platform::JavaBridge::Install(java);
    // Instance() is shared state, so the values the expectations rely on are written again before
    // each test.
    GkAdmobSettings& s = GkAdmobSettings::Instance();
    s.appKey = "app";
    s.unitID = "unit";
    s.sizeTypeBanner = BannerSize::kGADAdSizeLeaderboardType;
    s.positionTypeBanner = BannerPosition::TopLeft;
    s.isTestDevicesNeeded = false;
    s.androidAdditionalTestDevicesIds = {"EXTRA1"};
  }
  std::vector<std::string> MethodsCalled() {
    std::vector<std::string> out;
    for (const auto& c : java->Calls()) out.push_back(c.method);
    return out;
  }
  std::shared_ptr<RecordingJava> java = std::make_shared<RecordingJava>();
};

TEST_F(AdmobTest, InitializeRegistersPassesTestDevicesAndInitialisesInThisOrder) {
  // Consent has to be given before Initialize, which otherwise quits the game and sends nothing.
  GkAdmobManager::SetUserConsent(true);
  GkAdmobManager::Initialize();
  EXPECT_EQ(MethodsCalled(), (std::vector<std::string>{"GkAdmobSetUserConsent", "GkAdmobRegisterCallbacks",
                                                       "GkAdmobSetTestDevicesIDs", "GkAdmobInit"}));
  auto calls = java->Calls();
  EXPECT_EQ(calls[1].Describe(), std::string(kClass) +
                                     ".GkAdmobRegisterCallbacks(proxy(com.gkcore.GkActivity.IGkCoreCallback), "
                                     "proxy(com.gkcore.GkActivity.IGkCoreCallback))");
  // The 4 is the leaderboard size and the 2 the TopLeft position, both set in the fixture.
  EXPECT_EQ(calls[3].Describe(), std::string(kClass) + ".GkAdmobInit(\"app\", \"unit\", 4, 2)");

  // Without test devices the list still goes, flagged false: 13 fixed ids, then the extra one.
  const auto& devices = calls[2].args;
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0], platform::JavaValue(false));
  auto ids = std::get<platform::JavaStringArray>(devices[1]);
  ASSERT_EQ(ids.size(), 14u);
  EXPECT_EQ(ids.front(), std::string(GkAdmobSettings::kTestDevicesIds.front()));
  EXPECT_EQ(ids.back(), std::string("EXTRA1"));
  // Only the 13 fixed ids are held to upper-case hex digits; the extra id "EXTRA1" has letters
  // outside that set and would fail.
  for (std::size_t i = 0; i < 13; ++i) {
    ASSERT_TRUE(ids[i].has_value());
    EXPECT_EQ(ids[i]->find_first_not_of("0123456789ABCDEF"), std::string::npos) << *ids[i];
  }
}

TEST_F(AdmobTest, InitializeBeforeConsentQuitsAndSendsNothing) {
  GkAdmobManager::Initialize();
  EXPECT_TRUE(log.Contains("You should call SetUserConsent method before Initialize!"));
  EXPECT_TRUE(Rt().QuitRequested());
  EXPECT_TRUE(java->Calls().empty());
}

TEST_F(AdmobTest, ResizeWithoutPositionAlwaysSendsBottom) {
  GkAdmobManager::SetPositionType(BannerPosition::Top);
  GkAdmobManager::Resize(BannerSize::kGADAdSizeMediumRectangleType);
  GkAdmobManager::Resize(BannerSize::kGADAdSizeFullBannerType, BannerPosition::TopRight);
  auto calls = java->Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Describe(), std::string(kClass) + ".GkAdmobSetPosition(0)");
  EXPECT_EQ(calls[1].Describe(), std::string(kClass) + ".GkAdmobResize(2, 1)");
  EXPECT_EQ(calls[2].Describe(), std::string(kClass) + ".GkAdmobResize(3, 3)");
  // Neither getter tells what was sent last: the last resize sent size 3 and position 3, yet
  // Bottom and the plain banner size are expected.
  EXPECT_EQ(GkAdmobManager::CurrentPositionType(), BannerPosition::Bottom);
  EXPECT_EQ(GkAdmobManager::CurrentSizeType(), BannerSize::kGADAdSizeBannerType);
}

TEST_F(AdmobTest, BannerCallbacksRaiseTheirEventsOnTheMainThread) {
  GkAdmobManager::SetUserConsent(true);
  GkAdmobManager::Initialize();
  auto args = java->CallsTo("GkAdmobRegisterCallbacks").at(0).args;
  // The click callback is the first argument of the registration and the load callback the second.
  auto click = std::get<platform::JavaProxyPtr>(args.at(0));
  auto load = std::get<platform::JavaProxyPtr>(args.at(1));
  // A delay of -1 runs the callback on the thread that invokes it, so the move to the main thread
  // has to come after the callback.
  for (auto& p : {click, load})
    EXPECT_FLOAT_EQ(dynamic_cast<platform::AndroidJavaProxyCallback&>(*p).Callback().Time(), -1.0f);

  std::vector<std::string> seen;
  const auto mainThread = std::this_thread::get_id();
  GkAdmobManager::OnBannerClick().Subscribe([&] {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    seen.push_back("click");
  });
  GkAdmobManager::OnBannerLoad().Subscribe([&](bool ok) { seen.push_back(ok ? "load(true)" : "load(false)"); });
  // This local thread hides the fixture's recorder of the same name for the rest of the test.
  std::thread java([&] {
    EXPECT_TRUE(load->Invoke("OnCallback", {false}));
    EXPECT_TRUE(click->Invoke("OnCallback", {}));
    EXPECT_FALSE(click->Invoke("OnCallback", {std::int32_t{3}, std::string("x")}));  // no such form
  });
  // Joining first makes it sound to read the list here; it is still empty because the events wait
  // for the next frame.
  java.join();
  EXPECT_TRUE(seen.empty());
  Step();
  // One step delivers both events in the order Java reported them, load before click.
  EXPECT_EQ(seen, (std::vector<std::string>{"load(false)", "click"}));
}

TEST_F(AdmobTest, BannerCallsSendTheirArguments) {
  // Answers are found by method name, so this text must match the name the manager sends letter
  // for letter.
  java->Answer("GkAdmobIsBannerAvalaible", true);
  EXPECT_TRUE(GkAdmobManager::IsBannerAvailable());
  GkAdmobManager::ChangeUnitId("other");
  GkAdmobManager::ShowBanner();
  GkAdmobManager::HideBanner();
  auto calls = java->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].Describe(), std::string(kClass) + ".GkAdmobChangeUnitId(\"other\")");
  EXPECT_EQ(calls[2].Describe(), std::string(kClass) + ".GkAdmobShowBanner()");
  EXPECT_EQ(calls[3].Describe(), std::string(kClass) + ".GkAdmobHideBanner()");
}

}  // namespace

namespace {

// The settings this build ships load without errors and keep the banner on.
TEST(MediationSettingsAssets, ShippedAssetsLoad) {
  // A plain TEST is used because the AdmobTest fixture overwrites the unit id and would hide an
  // empty one in the shipped asset.
  platform::RegisterPlatformTypes();
  engine::Runtime rt(pinata_testing::TestOptions());
  engine::LogCapture log;
  ASSERT_TRUE(platform::GkAdmobSettings::DoesInstanceExist());
  ASSERT_TRUE(platform::GkIronSourceSettings::DoesInstanceExist());
  EXPECT_FALSE(log.Contains("Settings:"));
  EXPECT_FALSE(platform::GkAdmobSettings::Instance().unitID.empty());
  EXPECT_TRUE(
      platform::HasModule(platform::GkIronSourceSettings::Instance().modules, platform::IronSourceModule::Banner));
}

}  // namespace
