/*
 * Checks the bridge between the game and the Java ad activity in both directions: the JSON text
 * each request sends, and which messages coming back run the pending callback. Tests make a
 * bridge, issue requests, then feed replies either straight into ReceiveJavaMessage or through the
 * registered listener, where a Step is needed before the main thread handles them. Two rules
 * recur: a new request replaces the callback still pending, and a close pays only the request it
 * answers. The last group covers the initialisation message and the host setting.
 */
#include "ads/ads_manager_info.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/const.h"
#include "ads_test_fixture.h"

namespace {

using ads::AdsManagerInfo;
using ads_testing::AdsTest;

class BridgeTest : public AdsTest {};

TEST_F(BridgeTest, CreationRegistersTheListenerWithTheActivity) {
  auto* bridge = MakeBridge();
  EXPECT_EQ(AdsManagerInfo::Instance(), bridge);
  // Taken before the second bridge is made, so the count of one covers the first creation alone.
  auto calls = java->CallsTo("setListener");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, "com.publisher.AdActivity");
  // get_if yields null when the argument holds another type, and the assertion then ends the test
  // before the dereference.
  auto* proxy = std::get_if<platform::JavaProxyPtr>(&calls[0].args.at(0));
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ((*proxy)->JavaInterface(), "com.rqmo.tovafe.veza.ExActivityListener");
  EXPECT_EQ(java->LookupCount(AdsManagerInfo::PLAYER_CLASS), 1);

  auto* second = MakeBridge();
  EXPECT_EQ(AdsManagerInfo::Instance(), second);  // the last created wins
}

struct CommandCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the bridge
  // arrives as the argument.
  void (*send)(AdsManagerInfo&);
  const char* text;
};

class Commands : public BridgeTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, AreCompactJsonObjectsOfStrings) {
  auto* bridge = MakeBridge();
  GetParam().send(*bridge);
  // Comparing the whole list also proves that one request sends exactly one message, with no
  // spaces or extra keys in it.
  EXPECT_EQ(Sent(), std::vector<std::string>{GetParam().text});
  EXPECT_TRUE(log.Contains(std::string("==================================sendToNative ") + GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    All, Commands,
    ::testing::Values(CommandCase{"Interstitial", [](AdsManagerInfo& b) { b.AddInsertScreenAds({}); }, R"({"cmd":"7"})"},
                      CommandCase{"Video", [](AdsManagerInfo& b) { b.PlayAdsVideo({}); }, R"({"cmd":"6"})"},
                      CommandCase{"ShowBanner", [](AdsManagerInfo& b) { b.ShowBanner({}); }, R"({"cmd":"10"})"},
                      CommandCase{"HideBanner", [](AdsManagerInfo& b) { b.HideBanner({}); }, R"({"cmd":"11"})"},
                      CommandCase{"Privacy", [](AdsManagerInfo& b) { b.Click_Yinsi({}); }, R"({"cmd":"30"})"},
                      CommandCase{"ShowMore", [](AdsManagerInfo& b) { b.sendID(); }, R"({"cmd":"5"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message cases: a video request (and, where asked, an interstitial request after it),
// then messages from Java; who ran and what stays pending.
struct MessageCase {
  const char* name;
  bool interstitialAfterVideo;
  std::vector<const char*> messages;
  int videoRuns;
  int interstitialRuns;
  // Tells apart two outcomes that both run nothing: a message that was ignored leaves the callback
  // pending, while a close that reports failure uses it up.
  bool pendingAfter;
  const char* logged;  // a fragment the log must hold, or ""
};

class Messages : public BridgeTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, RunThePendingCallbackOnlyOnASuccessfulClose) {
  const MessageCase& c = GetParam();
  auto* bridge = MakeBridge();
  int videoRuns = 0;
  int interstitialRuns = 0;
  bridge->PlayAdsVideo([&] { ++videoRuns; });
  // This second request takes the pending slot from the video, which is why the cases that set it
  // expect no video run whatever arrives.
  if (c.interstitialAfterVideo) bridge->AddInsertScreenAds([&] { ++interstitialRuns; });
  for (const char* m : c.messages) bridge->ReceiveJavaMessage(m);
  EXPECT_EQ(videoRuns, c.videoRuns);
  EXPECT_EQ(interstitialRuns, c.interstitialRuns);
  EXPECT_EQ(bridge->HasPendingCallback(), c.pendingAfter);
  // An empty fragment means the case makes no claim about the log.
  if (*c.logged) {
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
  }
}

// In DoubleClose the first message takes the callback and runs it, and the second finds nothing
// pending, so the count stays at 1. The malformed cases each spoil one thing in a message that
// would otherwise pay: the command or flag is a number instead of text, the command has a trailing
// letter, or an extra member is nested too deeply. All of them must leave the request pending.
INSTANTIATE_TEST_SUITE_P(
    Protocol, Messages,
    ::testing::Values(
        MessageCase{"DoubleClose", false, {R"({"cmd":"8","flag":"1"})", R"({"cmd":"8","flag":"1"})"}, 1, 0, false, ""},
        // A video closed early is answered: nothing pays it afterwards.
        MessageCase{"ClosedEarlyThenAnInterstitialClose", false,
                    {R"({"cmd":"8","flag":"0"})", R"({"cmd":"9","flag":"1"})"}, 0, 0, false, ""},
        MessageCase{"ClosedEarlyThenAVideoClose", false, {R"({"cmd":"8","flag":"0"})", R"({"cmd":"8","flag":"1"})"}, 0,
                    0, false, ""},
        MessageCase{"NoFlagKeepsItPending", false, {R"({"cmd":"8"})"}, 0, 0, true, "without a text flag"},
        MessageCase{"AnInterstitialCloseNeverPaysAVideo", false, {R"({"cmd":"9","flag":"1"})"}, 0, 0, true,
                    "answers an earlier request was ignored"},
        // The video's close answers the replaced request: neither callback runs.
        MessageCase{"RequestReplacesThePendingCallback", true, {R"({"cmd":"8","flag":"1"})"}, 0, 0, true, ""},
        MessageCase{"ReplacingRequestIsPaidByItsOwnClose", true, {R"({"cmd":"9","flag":"1"})"}, 0, 1, false, ""},
        MessageCase{"ForeignCommand", false, {R"({"cmd":"7"})", R"({"cmd":"6","flag":"1"})"}, 0, 0, true, ""},
        MessageCase{"NoCmd", false, {R"({"flag":"1"})"}, 0, 0, true, ""},
        MessageCase{"NotAnObject", false, {R"(["cmd","8"])"}, 0, 0, true,
                    R"(======================ReceiveJavaMessage erro ["cmd","8"])"},
        MessageCase{"NotJson", false, {"cmd=8&flag=1"}, 0, 0, true,
                    "======================ReceiveJavaMessage erro cmd=8&flag=1"},
        MessageCase{"EmptyText", false, {""}, 0, 0, true, "======================ReceiveJavaMessage erro "},
        MessageCase{"CmdNotDecimal", false, {R"({"cmd":"8x","flag":"1"})"}, 0, 0, true, "not a decimal number"},
        MessageCase{"CmdAsNumber", false, {R"({"cmd":8,"flag":"1"})"}, 0, 0, true, "not a decimal number"},
        MessageCase{"FlagAsNumber", false, {R"({"cmd":"8","flag":1})"}, 0, 0, true, ""},
        MessageCase{"TooDeep", false, {"{\"cmd\":\"8\",\"flag\":\"1\",\"x\":[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]}"},
                    0, 0, true, "ReceiveJavaMessage erro"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pending slot has to be emptied before the callback runs. Were it cleared afterwards, the
// interstitial request made inside the callback would be wiped and its close would find nothing to
// run.
TEST_F(BridgeTest, CallbackThatRequestsAgainKeepsItsNewRequest) {
  auto* bridge = MakeBridge();
  int second = 0;
  bridge->PlayAdsVideo([&] { bridge->AddInsertScreenAds([&] { ++second; }); });
  bridge->ReceiveJavaMessage(R"({"cmd":"8","flag":"1"})");
  EXPECT_TRUE(bridge->HasPendingCallback());
  bridge->ReceiveJavaMessage(R"({"cmd":"9","flag":"1"})");
  EXPECT_EQ(second, 1);
}

TEST_F(BridgeTest, ListenerHandsMessagesToTheMainThread) {
  auto* bridge = MakeBridge();
  // Fetches the proxy that was passed to the activity, so the test can call it just as Java would.
  auto listener = std::get<platform::JavaProxyPtr>(java->CallsTo("setListener").at(0).args.at(0));
  // A default id stands for no thread, so the later comparison fails if the callback never ran.
  std::thread::id ranOn;
  bridge->PlayAdsVideo([&] { ranOn = std::this_thread::get_id(); });
  std::thread java([&] { EXPECT_TRUE(listener->Invoke("sendToKyro", {std::string(R"({"cmd":"8","flag":"1"})")})); });
  // Joining first makes the check below meaningful: the listener has already returned, and the
  // callback is pending because the message waits for Step, not because the thread is still busy.
  java.join();
  EXPECT_TRUE(bridge->HasPendingCallback());  // not run on Java's thread
  EXPECT_TRUE(log.Contains(R"(=============={"cmd":"8","flag":"1"})"));
  Step();
  EXPECT_FALSE(bridge->HasPendingCallback());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The argument must be text; an integer is turned down through the return value.
  EXPECT_FALSE(listener->Invoke("sendToKyro", {std::int32_t{8}}));
}

// An interstitial's close still waiting for the main thread when a video is requested in
// the same frame answers the interstitial, never the video.
TEST_F(BridgeTest, ACloseQueuedBeforeANewerRequestNeverPaysIt) {
  auto* bridge = MakeBridge();
  auto listener = std::get<platform::JavaProxyPtr>(java->CallsTo("setListener").at(0).args.at(0));
  int interstitial = 0, video = 0;
  bridge->AddInsertScreenAds([&] { ++interstitial; });
  std::thread javaThread([&] { listener->Invoke("sendToKyro", {std::string(R"({"cmd":"9","flag":"1"})")}); });
  // Joining fixes the order: the interstitial's close is queued before the video request is made,
  // and neither is processed until Step.
  javaThread.join();
  bridge->PlayAdsVideo([&] { ++video; });
  Step();
  EXPECT_EQ(video, 0);
  EXPECT_EQ(interstitial, 0) << "replaced by the video request";
  // What is pending now is the video callback, untouched by the older close.
  EXPECT_TRUE(bridge->HasPendingCallback());
  // The same holds for a stale video close: a second video request is not paid by the first's.
  std::thread staleVideo([&] { listener->Invoke("sendToKyro", {std::string(R"({"cmd":"8","flag":"1"})")}); });
  staleVideo.join();
  // Adds 10 instead of 1 so the total shows which callback ran: 10 means the second alone, 1 the
  // first alone and 11 both.
  bridge->PlayAdsVideo([&] { video += 10; });
  Step();
  EXPECT_EQ(video, 0);
  // This close is queued after the latest request, so it is the one that may pay it.
  std::thread watched([&] { listener->Invoke("sendToKyro", {std::string(R"({"cmd":"8","flag":"1"})")}); });
  watched.join();
  Step();
  EXPECT_EQ(video, 10) << "the close that came after the request pays it, once";
  EXPECT_FALSE(bridge->HasPendingCallback());
}

TEST_F(BridgeTest, BridgelessModeGrantsVideosAtOnceAndDropsTheRest) {
  auto* bridge = MakeBridge(false);
  int video = 0;
  int interstitial = 0;
  bridge->AddInsertScreenAds([&] { ++interstitial; });
  bridge->ShowBanner({});
  bridge->Click_Yinsi([&] { ++interstitial; });
  // Nothing will answer the privacy request in this mode, so its callback stays pending instead of
  // being run or dropped.
  EXPECT_TRUE(bridge->HasPendingCallback());
  bridge->PlayAdsVideo([&] { ++video; });  // replaces the privacy callback, then runs
  EXPECT_EQ(video, 1);
  EXPECT_EQ(interstitial, 0);
  EXPECT_FALSE(bridge->HasPendingCallback());
  // Holds for the whole sequence, creation included, since the record is read at the end.
  EXPECT_TRUE(java->Calls().empty());  // no class, no activity, no message
}

TEST_F(BridgeTest, ReceiveVideoRewardRunsThePendingCallbackOnce) {
  auto* bridge = MakeBridge();
  int runs = 0;
  bridge->PlayAdsVideo([&] { ++runs; });
  bridge->ReceiveVideoReward();
  // The first call used up the callback, so a repeated reward finds none and pays nothing.
  bridge->ReceiveVideoReward();
  EXPECT_EQ(runs, 1);
}

// ---- initialisation -----------------------------------------------------------------

class InitTest : public AdsTest {
 protected:
  // With no switching-state host the request ends at once and initialises.
  void RequestAndSettle(AdsManagerInfo& bridge) {
    bridge.RequestServer();
    // Lets the request finish and the initialisation follow before the caller looks at what was
    // sent.
    Step();
  }
};

TEST_F(InitTest, InitialisationIsSentOnce) {
  auto* bridge = MakeBridge();
  RequestAndSettle(*bridge);
  // The second pass reaches the check again, logging True where the first logged False, but adds
  // no message.
  RequestAndSettle(*bridge);
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
  EXPECT_TRUE(log.Contains("==================================checkInit False"));
  EXPECT_TRUE(log.Contains("==================================checkInit True"));
  EXPECT_TRUE(bridge->HasInit());
}

TEST_F(InitTest, SendIdFirstSuppressesTheInitialisation) {
  auto* bridge = MakeBridge();
  // The order matters: once this has gone out, the request that follows finds the bridge
  // initialised and sends no "2" command.
  bridge->sendID();
  RequestAndSettle(*bridge);
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"5"})"});
  EXPECT_TRUE(log.Contains("调用sendID"));
}

TEST_F(InitTest, ForceToExitTravelsInTheInitialisation) {
  // The switch is shared state outside the bridge, so it is set before the message is built; it
  // changes "exit" from "0" to "1".
  ads::Const::Switches().forceToExit = true;
  auto* bridge = MakeBridge();
  RequestAndSettle(*bridge);
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"1"})"});
}

TEST_F(InitTest, RequestRunsOnceAfterStartUnlessSwitchedOff) {
  engine::GameObject* go = engine::GameObject::Create("Ads");
  go->AddComponent<AdsManagerInfo>();
  // Adding the component sends nothing by itself; the request needs frames to run.
  EXPECT_TRUE(Sent().empty());
  // Several frames are stepped so that a request repeated per frame would show up as extra
  // messages.
  StepFrames(3);
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
  EXPECT_TRUE(log.Contains("no switching-state host is set"));
}

TEST_F(InitTest, HostSettingWithPathOrUserPartIsRefused) {
  // Each sample holds a character that would change how the finished URL is split: a slash or
  // question mark moves the fixed path, an "@" turns the text before it into a user part, a "#"
  // starts a fragment, and a space is not valid in a host.
  for (const char* host : {"evil.example/x?", "user@host", "host name", "host#frag"}) {
    ads::AdsSettings::SetServerHost(host);
    // A refused host gives an empty URL, not a repaired one.
    EXPECT_EQ(ads::Const::SERVER_URL(), "") << host;
  }
  // A port is accepted, so a colon followed by digits must not be caught by the same check.
  ads::AdsSettings::SetServerHost("switch.example.com:8443");
  EXPECT_EQ(ads::Const::SERVER_URL(), "https://switch.example.com:8443/s/SwitchingState.aspx");
}

}  // namespace
