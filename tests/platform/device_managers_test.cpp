/*
 * Checks the managers that stand between the game and the device, both with a device installed and
 * without one. The reachability tests move time on by hand and collect what the change event
 * raises. The popup tests install a FakeDevice, read the callback names it recorded and hand one
 * back to PopUpManagerCallback, as a pressed button would. The memory warning test calls the
 * warning directly around registering a handler. Order matters throughout: a device is installed
 * before the call that needs it, and subscribing before or after the manager is created decides
 * whether its first report is heard.
 */
#include "platform/device_managers.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "platform/device_services.h"
#include "testing/runtime_fixture.h"

namespace {

using engine::NetworkReachability;
using engine::Web;
using platform::GkInternetReachabilityManager;
using platform::GkSystemPopupManager;

class ReachabilityManagerTest : public pinata_testing::RuntimeTest {
 protected:
  std::vector<NetworkReachability> seen;
  // Kept apart from the set-up so that each test chooses whether to subscribe before the manager
  // exists, and hear its initial state, or after, and hear changes only.
  void Listen() {
    GkInternetReachabilityManager::OnInternetReachabilityChanged().Subscribe(
        [this](NetworkReachability r) { seen.push_back(r); });
  }
};

TEST_F(ReachabilityManagerTest, EarlyListenerHearsTheInitialStateOnceAtCreation) {
  Web::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  Listen();
  auto* m = GkInternetReachabilityManager::Instance();
  ASSERT_NE(m, nullptr);
  // Ten more frames with no change must add nothing to the one report made at creation.
  StepFrames(10);
  EXPECT_EQ(seen, std::vector<NetworkReachability>{NetworkReachability::ReachableViaCarrierDataNetwork});
}

TEST_F(ReachabilityManagerTest, PollAtExactlyThreeSecondsSeesTheChange) {
  auto* m = GkInternetReachabilityManager::Instance();
  // Subscribed after creation, so the initial report is not in the list and the first entry can
  // only come from a poll.
  Listen();
  Web::SetInternetReachability(NetworkReachability::NotReachable);
  StepFrames(5, 0.5f);  // 2.5 s: no poll yet
  EXPECT_TRUE(seen.empty());
  Step(0.5f);  // 3 s, inclusive
  EXPECT_EQ(seen, std::vector<NetworkReachability>{NetworkReachability::NotReachable});
  EXPECT_EQ(m->InternetReachability(), NetworkReachability::NotReachable);
  // Another 6 x 0.5 = 3 s reaches the second poll, which must not repeat a state already reported.
  StepFrames(6, 0.5f);  // the next poll finds the same state
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ReachabilityManagerTest, OffAndOnBetweenTwoPollsRaisesNothing) {
  (void)GkInternetReachabilityManager::Instance();
  Listen();
  Web::SetInternetReachability(NetworkReachability::NotReachable);
  // At 2.5 s the network comes back, before the poll at 3 s could see it gone. The seven frames
  // after that run to 6 s, so two polls pass and both find the starting state.
  StepFrames(5, 0.5f);
  Web::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  StepFrames(7, 0.5f);
  EXPECT_TRUE(seen.empty());
}

// A device that records what it is asked to show, and presses a chosen button.
class FakeDevice final : public platform::DeviceServices {
 public:
  // One entry per popup in order of showing, each holding its buttons with their callback names.
  std::vector<std::vector<platform::PopupButton>> popups;
  std::vector<std::string> titles;
  std::string country;
  void ShowPopup(const std::string& title, const std::string& message, const std::vector<platform::PopupButton>& b,
                 bool) override {
    // Title and message are joined with a bar, so one comparison covers both and an empty message
    // still shows up as "Rate us|".
    titles.push_back(title + "|" + message);
    popups.push_back(b);
  }
  void HidePopupWithoutButtons() override {}
  void Share(const platform::ShareRequest&) override {}
  std::string CountryCode() override { return country; }
};

class PopupTest : public pinata_testing::RuntimeTest {};

TEST_F(PopupTest, WithoutADeviceNothingIsShownAndNoCallbackWaits) {
  int ran = 0;
  GkSystemPopupManager::ShowPopUpWithTwoButtons("T", "M", "A", "B", [&] { ++ran; }, [&] { ++ran; }, false);
  EXPECT_TRUE(GkSystemPopupManager::IsInitialized());
  // With no device there is nobody to press a button, so a stored callback would wait forever.
  EXPECT_EQ(GkSystemPopupManager::PendingCallbacks(), 0u);
  EXPECT_EQ(platform::GkCountryCodeRegister::LocalPlayerCountryCode(), "BY");
  EXPECT_FALSE(platform::GkRatePopupManager::IsAvalaiblePopUp());
  EXPECT_EQ(platform::GkSwipeHandlerManager::PopHistory(), "");
}

TEST_F(PopupTest, PressedButtonRunsItsCallbackOnceAndUnknownNamesDoNothing) {
  auto device = std::make_shared<FakeDevice>();
  platform::DeviceServices::Install(device);
  std::vector<std::string> ran;
  GkSystemPopupManager::ShowPopUpWithTwoButtons("Rate us", "", "Yes", "No", [&] { ran.push_back("yes"); },
                                                [&] { ran.push_back("no"); }, true);
  ASSERT_EQ(device->popups.size(), 1u);
  // A reference into the recorded list. The next popup appends to that list and may move its
  // entries, so b is not used after that.
  const auto& b = device->popups[0];
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].title, "Yes");
  EXPECT_NE(b[0].callbackName, b[1].callbackName);
  EXPECT_EQ(device->titles[0], "Rate us|");
  GkSystemPopupManager::PopUpManagerCallback("not-a-name");
  GkSystemPopupManager::PopUpManagerCallback("");
  EXPECT_TRUE(ran.empty());
  GkSystemPopupManager::PopUpManagerCallback(b[1].callbackName);
  // The same name a second time must do nothing: a callback runs once at most, and "no" is
  // recorded once.
  GkSystemPopupManager::PopUpManagerCallback(b[1].callbackName);
  EXPECT_EQ(ran, std::vector<std::string>{"no"});
  // A button without a callback gets no name.
  GkSystemPopupManager::ShowPopUp("T", "M", "OK", nullptr);
  EXPECT_EQ(device->popups.back()[0].callbackName, "");
}

TEST_F(PopupTest, TextsAreTranslatedWhenTheTableHasThemAndKeptOtherwise) {
  EXPECT_EQ(GkSystemPopupManager::CheckText(""), "");
  EXPECT_EQ(GkSystemPopupManager::CheckText("no such key here"), "no such key here");
  // Only asks that the text differs from its key, so the test does not depend on the wording of
  // the translation.
  EXPECT_NE(GkSystemPopupManager::CheckText("COLLECT"), "COLLECT");
}

TEST_F(PopupTest, DeviceCountryWinsAndAnEmptyAnswerFallsBack) {
  auto device = std::make_shared<FakeDevice>();
  platform::DeviceServices::Install(device);
  device->country = "DE";
  EXPECT_EQ(platform::GkCountryCodeRegister::LocalPlayerCountryCode(), "DE");
  // An empty code counts as no answer and gives the same fallback as having no device.
  device->country = "";
  EXPECT_EQ(platform::GkCountryCodeRegister::LocalPlayerCountryCode(), "BY");
}

// The handler is public because each test body is a subclass, and &MemoryWarningTest::OnWarning
// could not be formed there for a protected member.
class MemoryWarningTest : public pinata_testing::RuntimeTest {
 public:
  int hits = 0;
  void OnWarning() { ++hits; }
};

TEST_F(MemoryWarningTest, RegisteredHandlersHearTheWarningUntilUnregistered) {
  platform::GkMemoryWarningManager::MemoryWarningCallback();  // nobody listens: fine
  platform::GkMemoryWarningManager::RegisterMemoryWarning(this, &MemoryWarningTest::OnWarning);
  EXPECT_TRUE(platform::GkMemoryWarningManager::IsInitialized());
  platform::GkMemoryWarningManager::MemoryWarningCallback();
  // Unregistering names the same object and method as registering. Of the three warnings only the
  // middle one falls in between, hence one hit.
  platform::GkMemoryWarningManager::UnregisterMemoryWarning(this, &MemoryWarningTest::OnWarning);
  platform::GkMemoryWarningManager::MemoryWarningCallback();
  EXPECT_EQ(hits, 1);
}

}  // namespace
