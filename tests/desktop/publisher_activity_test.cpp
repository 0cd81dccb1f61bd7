/*
 * Drives the desktop publisher the way a game would: JSON commands go in through the Java bridge,
 * and answers come back to a registered listener on another thread. Ads are overlays whose
 * countdowns advance as the tests step frames, and closing one produces the answer. Because of the
 * second thread, tests wait for outstanding answers before they compare them. The pacing rules are
 * checked first on their own with plain times, then through the commands with shortened limits.
 */
#include "desktop/publisher_activity.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "desktop/desktop_stand_ins.h"
#include "desktop/register.h"
#include "engine/ui/ui.h"
#include "engine/web/web.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::AdOverlay;
using desktop::PublisherActivity;

// Stands in for the game's listener: records what the publisher sends, and from where.
class RecordingListener final : public platform::JavaProxy {
 public:
  RecordingListener() : JavaProxy(PublisherActivity::LISTENER_INTERFACE) {}
  bool Invoke(const std::string& method, const platform::JavaArgs& args) override {
    // Calls arrive on the publisher's thread while the test thread reads, so both lists are
    // guarded by this mutex. They grow together under one lock, which keeps entry i of each list
    // about the same call.
    std::lock_guard lock(mutex);
    if (method != "sendToKyro" || args.size() != 1) return false;
    messages.push_back(platform::JavaAs<std::string>(args[0]));
    threads.push_back(std::this_thread::get_id());
    return true;
  }
  // Returns a copy, so the caller can compare it without holding the lock.
  std::vector<std::string> Messages() {
    std::lock_guard lock(mutex);
    return messages;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(mutex);
    return threads;
  }

 private:
  std::mutex mutex;
  std::vector<std::string> messages;
  std::vector<std::thread::id> threads;
};

class PublisherTest : public pinata_testing::RuntimeTest {
 protected:
  // Unpaced unless a test asks for the publisher's pacing.
  static desktop::PublisherOptions Unpaced() {
    // With the default rules an interstitial would be refused in the first minutes of play, and
    // tests that show one at once would see no overlay.
    desktop::PublisherOptions o;
    o.pacing = desktop::AdPacingRules::None();
    return o;
  }
  void Install(desktop::PublisherOptions options = Unpaced()) {
    desktop::RegisterDesktopTypes();
    engine::RegisterUiTypes();
    standIns = desktop::InstallDesktopStandIns(options);
    auto* java = platform::JavaBridge::Current();
    auto player = java->FindClass(platform::kEnginePlayerClass);
    activity = platform::JavaAs<platform::JavaRef>(
        java->GetStatic(player, platform::kCurrentActivityField, platform::JavaType::Object));
    java->Call(activity, "setListener", {platform::ToJava(listener)}, platform::JavaType::Void);
  }
  void Send(const std::string& message) {
    platform::JavaBridge::Current()->Call(activity, "receiveKyroMessage", {message}, platform::JavaType::Void);
  }
  // Waits first, because an answer may still be on its way from the other thread. The result holds
  // the answers since the start of the test, so a later comparison must list the earlier ones too.
  std::vector<std::string> Answers() {
    EXPECT_TRUE(standIns.publisher->WaitForAnswers());
    return listener->Messages();
  }
  PublisherActivity& Publisher() { return *standIns.publisher; }

  desktop::DesktopStandIns standIns;
  platform::JavaRef activity;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(PublisherTest, RewardedClosedEarlyAnswersFlagZeroFromItsOwnThread) {
  Install();
  Send(R"({"cmd":"6"})");
  AdOverlay* ad = Publisher().Showing();
  ASSERT_NE(ad, nullptr);
  StepFrames(30);  // half a second of a five-second video
  // 4.5 s are left and the text says 5: the countdown rounds up.
  EXPECT_EQ(ad->CountdownText(), "5");
  // A rewarded video can be closed from the start, at the cost of flag 0; an interstitial has to
  // run down first.
  ASSERT_TRUE(ad->CloseButton()->Interactable());
  ad->CloseButton()->Press();
  EXPECT_EQ(Answers(), std::vector<std::string>{R"({"cmd":"8","flag":"0"})"});
  EXPECT_NE(listener->Threads().at(0), std::this_thread::get_id());
  Step();  // the overlay goes at the end of the frame it closed in
  EXPECT_EQ(Publisher().Showing(), nullptr);
  EXPECT_EQ(engine::FindObjectByName("PublisherAd"), nullptr);
}

TEST_F(PublisherTest, InterstitialClosesOnlyAfterItsCountdown) {
  Install();
  Send(R"({"cmd":"7"})");
  AdOverlay* ad = Publisher().Showing();
  ASSERT_NE(ad, nullptr);
  StepFrames(60);  // 1 s of 3 s
  EXPECT_FALSE(ad->CloseButton()->Interactable());
  // Pressing a button that is not interactable must have no effect, so no answer may follow.
  ad->CloseButton()->Press();
  EXPECT_TRUE(Answers().empty());
  engine::Time::SetTimeScale(0.0f);  // a paused game: the countdown runs on unscaled time
  // 125 frames are about 2.08 s; with the 60 before them that makes 3.08 s, just past the 3 s
  // countdown.
  StepFrames(125);
  EXPECT_EQ(ad->CountdownText(), "0");
  ASSERT_TRUE(ad->CloseButton()->Interactable());
  ad->CloseButton()->Press();
  EXPECT_EQ(Answers(), std::vector<std::string>{R"({"cmd":"9","flag":"1"})"});
}

TEST_F(PublisherTest, AutoCloseAnswersAWatchedVideo) {
  desktop::PublisherOptions o = Unpaced();
  o.autoClose = true;
  o.rewardedSeconds = 0.5f;
  Install(o);
  Send(R"({"cmd":"6"})");
  // 40 frames are about 0.67 s, enough for the 0.5 s video to end and close without a press. Flag
  // 1 means it was watched to the end.
  StepFrames(40);
  EXPECT_EQ(Answers(), std::vector<std::string>{R"({"cmd":"8","flag":"1"})"});
  Step();
  EXPECT_EQ(Publisher().Showing(), nullptr);
}

TEST_F(PublisherTest, SecondShowWhileOneIsShowingIsRefused) {
  Install();
  Send(R"({"cmd":"7"})");
  AdOverlay* first = Publisher().Showing();
  Send(R"({"cmd":"6"})");
  // The same pointer shows that the refused command neither replaced nor closed the first overlay.
  EXPECT_EQ(Publisher().Showing(), first);
  EXPECT_TRUE(log.Contains("already showing"));
}

TEST_F(PublisherTest, OtherCommands) {
  Install();
  Send(R"({"cmd":"2","exit":"1"})");
  EXPECT_TRUE(Publisher().Initialised());
  EXPECT_TRUE(Publisher().ExitFlag());
  Send(R"({"cmd":"10"})");
  EXPECT_TRUE(Publisher().BannerShown());
  Send(R"({"cmd":"11"})");
  EXPECT_FALSE(Publisher().BannerShown());
  Send(R"({"cmd":"30"})");
  EXPECT_NE(engine::Web::LastOpenedUrl().find("/assets/desktop/privacy.html"), std::string::npos)
      << engine::Web::LastOpenedUrl();
  // rfind with position 0 tests for a prefix: it can match only at the very start of the string.
  EXPECT_EQ(engine::Web::LastOpenedUrl().rfind("file://", 0), 0u);
  // Unreadable text and unknown commands are logged and otherwise ignored: no overlay, no answer.
  Send("not json");
  Send(R"({"cmd":"99"})");
  EXPECT_TRUE(log.Contains("not a JSON object"));
  EXPECT_TRUE(log.Contains("unknown command '99'"));
  EXPECT_EQ(Publisher().Showing(), nullptr);
  EXPECT_TRUE(Answers().empty());
}

TEST_F(PublisherTest, ListenerOfAnotherInterfaceIsRefused) {
  Install();
  class Other final : public platform::JavaProxy {
   public:
    // The interface name given here is what the publisher checks; Invoke would accept any call.
    Other() : JavaProxy("com.other.Listener") {}
    bool Invoke(const std::string&, const platform::JavaArgs&) override { return true; }
  };
  platform::JavaBridge::Current()->Call(activity, "setListener", {platform::ToJava(std::make_shared<Other>())},
                                        platform::JavaType::Void);
  EXPECT_TRUE(log.Contains("setListener needs an ExActivityListener"));
  Send(R"({"cmd":"6"})");
  // Closes the overlay directly, without going through the button. The answer must reach the
  // recording listener, which the refused one did not replace.
  Publisher().Showing()->CloseClicked();
  EXPECT_EQ(Answers().size(), 1u);  // still the first listener
}

// ---- pacing ----------------------------------------------------------------------------

struct PacingCase {
  const char* name;
  double lastInterstitial, lastRewarded;  // closed at, seconds of play; < 0: none
  double now;
  bool shows;
};

class AdPacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(AdPacingTest, InterstitialOnlyAfterTheFirstMinutesAndAMinuteAfterAnyAd) {
  const PacingCase& c = GetParam();
  desktop::AdPacing pacing;
  // A negative time means that no such ad was closed, so nothing is reported to the pacing.
  if (c.lastInterstitial >= 0) pacing.Closed(desktop::AdKind::Interstitial, c.lastInterstitial);
  if (c.lastRewarded >= 0) pacing.Closed(desktop::AdKind::Rewarded, c.lastRewarded);
  EXPECT_EQ(pacing.MayShowInterstitial(c.now), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Rules, AdPacingTest,
                         ::testing::Values(PacingCase{"FirstMinutesOfPlay", -1, -1, 179.9, false},
                                           PacingCase{"AfterThreeMinutes", -1, -1, 180.0, true},
                                           PacingCase{"SoonAfterAnInterstitial", 200, -1, 259.0, false},
                                           PacingCase{"AMinuteAfterAnInterstitial", 200, -1, 260.0, true},
                                           PacingCase{"SoonAfterAVideo", 200, 230, 280.0, false},
                                           PacingCase{"AMinuteAfterAVideo", 200, 230, 290.0, true},
                                           PacingCase{"VideoInTheFirstMinutesDoesNotShortenThem", -1, 10, 150.0,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublisherTest, PacedInterstitialTooSoonIsAnsweredAtOnceAsNotShownWhileVideosStillShow) {
  desktop::PublisherOptions o;
  o.autoClose = true;
  o.interstitialSeconds = 0.5f;
  o.rewardedSeconds = 0.5f;
  // Short limits keep the run small: 10 s at the start of play, then 20 s after an ad of either
  // kind.
  o.pacing = {10.0, 20.0, 20.0};
  Install(o);
  Send(R"({"cmd":"7"})");
  EXPECT_EQ(Publisher().Showing(), nullptr) << "the first seconds of play";
  // A refused interstitial is still answered, with flag 0, so the game is not left waiting for an
  // ad that does not come.
  EXPECT_EQ(Answers(), std::vector<std::string>{R"({"cmd":"9","flag":"0"})"});

  Send(R"({"cmd":"6"})");
  ASSERT_NE(Publisher().Showing(), nullptr) << "a rewarded video is always offered";
  StepFrames(60 * 11);  // closes itself after half a second; past the first ten seconds
  Send(R"({"cmd":"7"})");
  EXPECT_EQ(Publisher().Showing(), nullptr) << "within 20 s after the video";

  // Now about 21 s into play and 20.5 s after the video closed, so both limits have passed.
  StepFrames(60 * 10);
  Send(R"({"cmd":"7"})");
  ASSERT_NE(Publisher().Showing(), nullptr);
  // The interstitial closes itself after 0.5 s of this second, so the next request comes about
  // half a second after it.
  StepFrames(60);
  Send(R"({"cmd":"7"})");
  EXPECT_EQ(Publisher().Showing(), nullptr) << "within 20 s after the last interstitial";
  // In order: refused at the start, video watched, refused after the video, interstitial shown,
  // refused after the interstitial.
  EXPECT_EQ(Answers(), (std::vector<std::string>{R"({"cmd":"9","flag":"0"})", R"({"cmd":"8","flag":"1"})",
                                                 R"({"cmd":"9","flag":"0"})", R"({"cmd":"9","flag":"1"})",
                                                 R"({"cmd":"9","flag":"0"})"}));
}

}  // namespace
