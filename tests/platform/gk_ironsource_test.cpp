/*
 * Checks the ironSource manager from both sides: the calls it sends to Java, and the events and
 * credit counts that follow when Java reports back. The fixture installs a RecordingJava and sets
 * the shared settings, and most tests on callbacks start with Initialise, which makes the manager
 * hand its callback objects over. Report then finds such an object in the recorded call by method
 * and argument index and invokes it on a thread of its own. Events reach their subscribers only
 * when the test steps a frame. The credit tests also use the stored player prefs.
 */
#include "platform/gk_ironsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "desktop/recording_java.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "platform/gk_android_callback.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::RecordingJava;
using platform::GkIronSourceManager;
using platform::GkIronSourceSettings;
using platform::IronSourceModule;
using platform::JavaArgs;

constexpr const char* kClass = "com.gkcore.GkIronSourceManager.GkIronSourceManager";

class IronSourceTest : public pinata_testing::RuntimeTest {
 protected:
  IronSourceTest() {
    platform::RegisterPlatformTypes();
    platform::JavaBridge::Install(java);
    // The tests name every setting they rely on; the shipped asset may say otherwise.
    GkIronSourceSettings& s = Settings();
    s.appKey = "test-key";
    // A freshly built settings object supplies the default modules. With these no banner is loaded
    // at start, which the call order test relies on.
    s.modules = GkIronSourceSettings().modules;
    // Validation would add one more Java call after the init call.
    s.checkValidate = false;
    s.bannerSettings = {};
  }
  static GkIronSourceSettings& Settings() { return GkIronSourceSettings::Instance(); }

  void Initialise() {
    // The consent call has to come first, or Initialize quits and registers nothing.
    GkIronSourceManager::SetUserConsent(true);
    GkIronSourceManager::Initialize();
  }
  // The callback object at `index` of the one call of `method`.
  const platform::AndroidJavaProxyCallback& CallbackOf(const std::string& method, std::size_t index) {
    auto calls = java->CallsTo(method);
    EXPECT_EQ(calls.size(), 1u) << method;
    // This points into the local copy of the calls, which is gone when the function returns.
    auto* p = std::get_if<platform::JavaProxyPtr>(&calls.at(0).args.at(index));
    EXPECT_TRUE(p && *p) << method << " #" << index;
    auto* cb = dynamic_cast<platform::AndroidJavaProxyCallback*>(p->get());
    EXPECT_NE(cb, nullptr);
    // Keeping a share of the proxy keeps the returned reference valid until the test ends.
    kept.push_back(*p);
    return *cb;
  }
  // Java reports on a thread of its own.
  void Report(const std::string& method, std::size_t index, const JavaArgs& args) {
    // The first call of the method is used, and the proxy is kept so that a delayed callback still
    // has its object after this function returns.
    auto proxy = kept.emplace_back(std::get<platform::JavaProxyPtr>(java->CallsTo(method).at(0).args.at(index)));
    std::thread t([&] { EXPECT_TRUE(proxy->Invoke("OnCallback", args)); });
    // Each report ends before the next begins, which gives the events a fixed order although every
    // report has its own thread.
    t.join();
  }
  std::vector<std::string> MethodsCalled() {
    std::vector<std::string> out;
    for (const auto& c : java->Calls()) out.push_back(c.method);
    return out;
  }

  std::shared_ptr<RecordingJava> java = std::make_shared<RecordingJava>();
  std::vector<platform::JavaProxyPtr> kept;
};

TEST_F(IronSourceTest, InitializeRegistersTheFourCallbackSetsInOrderThenInitialisesWithoutABanner) {
  Initialise();
  // The callbacks are registered before the init call, so Java has them by the time it starts to
  // report.
  EXPECT_EQ(MethodsCalled(),
            (std::vector<std::string>{"GkIronSourceSetUserConsent", "GkIronSourceSetInterstitialCallbacks",
                                      "GkIronSourceSetVideoCallbacks", "GkIronSourceSetOfferwallCallbacks",
                                      "GkIronSourceSetBannerCallbacks", "GkIronSourceInit"}));
  EXPECT_EQ(java->Calls().front().className, kClass);
  EXPECT_EQ(java->CallsTo("GkIronSourceInit").at(0).Describe(),
            std::string(kClass) + ".GkIronSourceInit(\"test-key\")");

  // Callback objects per set, and their delays: only the video dismiss waits (0.05 s).
  struct Set {
    const char* method;
    std::vector<float> delays;
    std::vector<std::string> forms;
  };
  // The place in each list is the argument index in the registration call, and the other tests
  // pass the same indexes to Report.
  const Set sets[] = {
      {"GkIronSourceSetInterstitialCallbacks", {-1, -1, -1, -1}, {"(bool)", "()", "()", "()"}},
      {"GkIronSourceSetVideoCallbacks", {-1, -1, 0.05f}, {"(bool)", "()", "(bool)"}},
      {"GkIronSourceSetOfferwallCallbacks", {-1, -1, -1}, {"(bool)", "(int, bool)", "(bool)"}},
      {"GkIronSourceSetBannerCallbacks", {-1, -1}, {"(bool)", "()"}},
  };
  for (const Set& s : sets) {
    // The sizes must match before the loop, which indexes the arguments by the length of the delay
    // list.
    ASSERT_EQ(java->CallsTo(s.method).at(0).args.size(), s.delays.size()) << s.method;
    for (std::size_t i = 0; i < s.delays.size(); ++i) {
      const auto& cb = CallbackOf(s.method, i).Callback();
      EXPECT_FLOAT_EQ(cb.Time(), s.delays[i]) << s.method << " #" << i;
      EXPECT_EQ(cb.Form(), s.forms[i]) << s.method << " #" << i;
    }
  }
}

// The first attempt is refused for lack of the consent call. After SetUserConsent(false) the same
// manager initialises, so a refusal does not block a later attempt.
TEST_F(IronSourceTest, ConsentValueDoesNotMatterButItsCallDoes) {
  GkIronSourceManager::Initialize();
  EXPECT_TRUE(log.Contains("You should call SetUserConsent method before Initialize!"));
  EXPECT_TRUE(Rt().QuitRequested());
  EXPECT_TRUE(java->Calls().empty());

  GkIronSourceManager::SetUserConsent(false);
  GkIronSourceManager::Initialize();
  EXPECT_EQ(java->Calls().front().Describe(), std::string(kClass) + ".GkIronSourceSetUserConsent(false)");
  EXPECT_EQ(java->CallsTo("GkIronSourceInit").size(), 1u);
}

struct BannerCase {
  const char* name;
  float width, height;
  // The order is size type, width, height and position: Custom is sent as 4 and BottomRight as 5.
  const char* sent;  // the four arguments of GkIronSourceLoadBanner
};

class IronSourceBannerLoad : public IronSourceTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(IronSourceBannerLoad, CustomSizeIsTruncatedAndValidationComesLast) {
  // The Banner flag is what makes Initialize load a banner; the default modules leave that call
  // out.
  Settings().modules = IronSourceModule::RewardedVideo | IronSourceModule::Banner;
  Settings().checkValidate = true;
  Settings().bannerSettings.sizeType = platform::IronSourceBannerSizeType::Custom;
  Settings().bannerSettings.position = platform::IronSourceBannerPosition::BottomRight;
  Settings().bannerSettings.customBannerSize = {GetParam().width, GetParam().height};
  // The settings are read during this call, so they have to be complete before it.
  Initialise();
  auto methods = MethodsCalled();
  // The size is unsigned, so subtracting 2 from a shorter list would wrap to a huge index.
  ASSERT_GE(methods.size(), 2u);
  EXPECT_EQ(methods[methods.size() - 2], "GkIronSourceLoadBanner");
  EXPECT_EQ(methods.back(), "GkIronSourceValidateIntegration");
  EXPECT_EQ(java->CallsTo("GkIronSourceLoadBanner").at(0).Describe(),
            std::string(kClass) + ".GkIronSourceLoadBanner(" + GetParam().sent + ")");
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(Cases, IronSourceBannerLoad,
                         ::testing::Values(BannerCase{"Fractions", 320.7f, 50.2f, "4, 320, 50, 5"},
                                           BannerCase{"Whole", 728.0f, 90.0f, "4, 728, 90, 5"},
                                           // Not banner sides: the default side, never a wrapped int.
                                           BannerCase{"NotANumber", kNaN, 50.9f, "4, 100, 50, 5"},
                                           BannerCase{"Negative", 320.0f, -50.0f, "4, 320, 100, 5"},
                                           BannerCase{"Huge", 1e12f, 0.5f, "4, 100, 100, 5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IronSourceTest, ShowOperationsAskForAvailabilityFirst) {
  struct Show {
    void (*show)();
    const char* check;
    const char* call;
  };
  const Show shows[] = {
      {&GkIronSourceManager::ShowVideo, "GkIronSourceIsVideoAvailable", "GkIronSourceShowVideoAd"},
      {&GkIronSourceManager::ShowInterstitial, "GkIronSourceIsInterstitialAvailable", "GkIronSourceShowInterstitial"},
      {&GkIronSourceManager::ShowBanner, "GkIronSourceIsBannerAvailable", "GkIronSourceShowBanner"},
  };
  for (const Show& s : shows) {
    // The recorder is emptied before each show, so the lists below hold the calls of that one
    // operation.
    java->ClearCalls();
    s.show();
    // No answer is set yet, so the check reads as false and the show call must not follow.
    EXPECT_EQ(MethodsCalled(), std::vector<std::string>{s.check}) << s.call;
    java->Answer(s.check, true);
    java->ClearCalls();
    s.show();
    EXPECT_EQ(MethodsCalled(), (std::vector<std::string>{s.check, s.call}));
  }
  // No answer was set for this one, and it is still true, unlike the three checks above.
  EXPECT_TRUE(GkIronSourceManager::IsOfferwallAvailable());
  java->Answer("GkIronSourceGetVersion", std::string("7.2.1"));
  EXPECT_EQ(GkIronSourceManager::GetVersion(), "7.2.1");
}

TEST_F(IronSourceTest, JavaCallbacksRaiseTheirEventsOnTheMainThread) {
  Initialise();
  std::vector<std::string> seen;
  std::thread::id mainThread = std::this_thread::get_id();
  // One event on another thread turns this false for good, so a single check at the end covers
  // them all.
  bool allOnMain = true;
  auto note = [&](std::string what) {
    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    seen.push_back(std::move(what));
  };
  auto flag = [&](const char* name) {
    // The name is captured by value because the parameter is gone by the time the event is raised.
    return [&, name](bool b) { note(std::string(name) + (b ? "(true)" : "(false)")); };
  };
  auto plain = [&](const char* name) { return [&, name] { note(name); }; };
  // Ten events are followed here. The video finish and the offerwall credits are left to their own
  // tests, since one waits for its delay and the other depends on the stored total.
  GkIronSourceManager::OnIronSourceInterstitialShow().Subscribe(flag("InterstitialShow"));
  GkIronSourceManager::OnIronSourceInterstitialFinish().Subscribe(plain("InterstitialFinish"));
  GkIronSourceManager::OnIronSourceInterstitialClicked().Subscribe(plain("InterstitialClicked"));
  GkIronSourceManager::OnIronSourceInterstitialLoaded().Subscribe(plain("InterstitialLoaded"));
  GkIronSourceManager::OnIronSourceVideoShow().Subscribe(flag("VideoShow"));
  GkIronSourceManager::OnIronSourceVideoClicked().Subscribe(plain("VideoClicked"));
  GkIronSourceManager::OnIronSourceOfferwallInitialized().Subscribe(flag("OfferwallInitialized"));
  GkIronSourceManager::OnIronSourceOfferwallShow().Subscribe(flag("OfferwallShow"));
  GkIronSourceManager::OnIronSourceBannerDidLoad().Subscribe(flag("BannerDidLoad"));
  GkIronSourceManager::OnIronSourceBannerClick().Subscribe(plain("BannerClick"));

  Report("GkIronSourceSetInterstitialCallbacks", 0, {true});
  Report("GkIronSourceSetInterstitialCallbacks", 1, {});
  Report("GkIronSourceSetInterstitialCallbacks", 2, {});
  Report("GkIronSourceSetInterstitialCallbacks", 3, {});
  Report("GkIronSourceSetVideoCallbacks", 0, {false});
  Report("GkIronSourceSetVideoCallbacks", 1, {});
  Report("GkIronSourceSetOfferwallCallbacks", 0, {true});
  Report("GkIronSourceSetOfferwallCallbacks", 2, {false});
  Report("GkIronSourceSetBannerCallbacks", 0, {true});
  Report("GkIronSourceSetBannerCallbacks", 1, {});
  EXPECT_TRUE(seen.empty());  // nothing on Java's threads
  // One frame is enough, because all the callbacks reported above have a delay of -1 and only wait
  // for the main thread.
  Step();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(seen, (std::vector<std::string>{"InterstitialShow(true)", "InterstitialFinish", "InterstitialClicked",
                                            "InterstitialLoaded", "VideoShow(false)", "VideoClicked",
                                            "OfferwallInitialized(true)", "OfferwallShow(false)", "BannerDidLoad(true)",
                                            "BannerClick"}));
}

TEST_F(IronSourceTest, VideoFinishArrivesNoEarlierThanItsDelayAlsoWhilePaused) {
  Initialise();
  std::vector<bool> finished;
  GkIronSourceManager::OnIronSourceVideoFinish().Subscribe([&](bool watched) { finished.push_back(watched); });
  // Game time stands still from here on, so the delay can only run out on unscaled time.
  engine::Time::SetTimeScale(0.0f);
  Step(0.01f);
  Report("GkIronSourceSetVideoCallbacks", 2, {true});
  double reportedAt = engine::Time::UnscaledTime();
  double raisedAt = -1;
  // The loop ends with the first event, so the time taken last is that of the frame that raised
  // it. The cap of 30 frames is 0.3 s, well past the 0.05 s delay.
  for (int i = 0; i < 30 && finished.empty(); ++i) {
    Step(0.01f);
    raisedAt = engine::Time::UnscaledTime();
  }
  ASSERT_EQ(finished, std::vector<bool>{true});
  EXPECT_GE(raisedAt - reportedAt, 0.05 - 1e-6);
}

// The credit table: first report stores, later reports raise the difference to the stored
// total, which only SaveCredits moves; totals that cannot be right are ignored.
TEST_F(IronSourceTest, OfferwallCreditsAreCountedAgainstTheStoredTotal) {
  Initialise();
  std::vector<int> raised;
  GkIronSourceManager::OnIronSourceOfferwallCreditsReceived().Subscribe([&](int c) { raised.push_back(c); });
  auto report = [&](int total, bool first) {
    Report("GkIronSourceSetOfferwallCallbacks", 1, {std::int32_t{total}, first});
    // The credits are counted on the main thread, so each report needs a frame before its result
    // can be read.
    Step();
  };
  // A first report only sets the base: 100 is stored, also in the prefs, and no credit is raised.
  report(100, true);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(GkIronSourceManager::CurrentReceivedCredits(), 100);
  EXPECT_EQ(foundation::CustomPlayerPrefs::GetInt("current_received_credits"), 100);
  report(130, false);
  report(130, false);
  // Each report of 130 raises 130 - 100 = 30, twice, because a report does not move the stored
  // total.
  EXPECT_EQ(raised, (std::vector<int>{30, 30}));
  EXPECT_EQ(GkIronSourceManager::CurrentReceivedCredits(), 100);

  // Saving moves the base to 130, so the next total of 150 raises 20 and not 50.
  GkIronSourceManager::SaveCredits(130);
  report(150, false);
  EXPECT_EQ(raised.back(), 20);

  raised.clear();
  report(-5, false);                                       // negative
  report(120, false);                                      // fewer than counted: no negative credit
  // A first report would normally replace the stored total, so this shows that the range check
  // comes before the store.
  report(GkIronSourceManager::kMaxCreditTotal + 1, true);  // absurd, even as a first check
  GkIronSourceManager::SaveCredits(-1);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(GkIronSourceManager::CurrentReceivedCredits(), 130);
  // The three are -5, the total above the maximum and the saved -1. The 120 is a possible total
  // and gets its own message instead.
  EXPECT_EQ(log.Count("is not a credit total; ignored"), 3);
  EXPECT_TRUE(log.Contains("fewer than the 130 already counted"));
}

TEST_F(IronSourceTest, CorruptStoredCreditTotalReadsAsZero) {
  // The smallest int is the hardest case: subtracting it from 40 would overflow, so the stored
  // value has to be corrected before the difference is taken.
  foundation::CustomPlayerPrefs::SetInt("current_received_credits", std::numeric_limits<int>::min(), false);
  std::vector<int> raised;
  GkIronSourceManager::OnIronSourceOfferwallCreditsReceived().Subscribe([&](int c) { raised.push_back(c); });
  // The handler is called directly on the main thread, so no callback object and no frame are
  // needed.
  GkIronSourceManager::OnCreditsReceived(40, false);
  // With the base read as 0, the whole 40 is new credit.
  EXPECT_EQ(raised, std::vector<int>{40});
  EXPECT_TRUE(log.Contains("is negative; read as 0"));
}

TEST_F(IronSourceTest, OtherCallsSendTheirMethodOnly) {
  GkIronSourceManager::HideBanner();
  GkIronSourceManager::ShowOfferwall();
  GkIronSourceManager::RequestInterstitial();
  GkIronSourceManager::ReceiveCredits();
  // The Java names do not all follow the C++ ones: RequestInterstitial is sent as
  // GkIronSourceFetchInterstitial. No availability check comes before ShowOfferwall, unlike the
  // other show operations.
  EXPECT_EQ(MethodsCalled(), (std::vector<std::string>{"GkIronSourceHideBanner", "GkIronSourceShowOfferwall",
                                                       "GkIronSourceFetchInterstitial", "GkIronSourceReceiveCredits"}));
  for (const auto& c : java->Calls()) EXPECT_TRUE(c.args.empty()) << c.method;
}

}  // namespace
