/*
 * Follows a switching-state answer from its text to the four flags and on to the message the Java
 * side receives. The first tests call the decoder, the number parser and the message encoder
 * directly. The SwitchRequest tests then send the real request to an HTTPS server on loopback,
 * which the suite shares. Each of them sets the server's answer first, calls Run to drive frames
 * until the request has ended, and then reads the sent messages, the log and the flags.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/const.h"
#include "ads/messages.h"
#include "ads_test_fixture.h"
#include "engine/core/fields.h"
#include "engine/web/loopback_https_server.h"

namespace {

using ads::RemoteSwitches;

// The endpoint's encoding: the record's JSON, as a JSON string.
std::string Twice(const std::string& recordJson) { return engine::Json(recordJson).dump(); }

// The decoder changes the flags in place, so a case gives them before and after. The state after
// is compared for failed answers too, which pins down what a partly read answer leaves behind.
struct AnswerCase {
  const char* name;
  std::string body;
  RemoteSwitches before;
  bool ok;
  RemoteSwitches after;
};

// adShow, permanent_banner, forceToExit, autoVedio
constexpr RemoteSwitches kNone{};
// The state after a record whose status is "1" but whose data fails before any switch is read:
// adShow is already set by then.
constexpr RemoteSwitches kOn{true, false, false, false};

bool Same(const RemoteSwitches& a, const RemoteSwitches& b) {
  return a.adShow == b.adShow && a.permanent_banner == b.permanent_banner && a.forceToExit == b.forceToExit &&
         a.autoVedio == b.autoVedio;
}

class SwitchAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SwitchAnswers, SetTheFlagsTheyCarry) {
  const AnswerCase& c = GetParam();
  RemoteSwitches s = c.before;
  ads::SwitchAnswer a = ads::DecodeSwitchAnswer(c.body, s);
  EXPECT_EQ(a.ok, c.ok) << a.why;
  EXPECT_TRUE(Same(s, c.after)) << "adShow " << s.adShow << " banner " << s.permanent_banner << " exit "
                                << s.forceToExit << " auto " << s.autoVedio;
}

// A record status of "1" turns adShow on; 1002 sets permanent_banner, 1011 forceToExit and 1014
// autoVedio. Flags set before an error are not rolled back: in BadSwitchAfterAGoodOne, 1002 is
// applied, "1x" in 1011 fails, and 1014 is not reached, giving true, true, false, false. A missing
// record status is no error and changes nothing, while a switch without its status is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchAnswers,
    ::testing::Values(
        AnswerCase{"StatusZero", Twice(R"({"status":"0","data":{"1011":{"status":"1"}}})"), kNone, true, kNone},
        AnswerCase{"StatusOneWith1011", Twice(R"({"status":"1","data":{"1011":{"status":"1"}}})"), kNone, true,
                   {true, false, true, false}},
        AnswerCase{"AllThree", Twice(R"({"gameid":"1028","status":"1","data":{"1002":{"status":"1"},"1011":{"status":"0"},"1014":{"status":"1"}},"Versionnumber":"1100"})"),
                   kNone, true, {true, true, false, true}},
        AnswerCase{"AbsentSwitchKeepsItsFlag", Twice(R"({"status":"1","data":{"1014":{"status":"0"}}})"),
                   {false, true, true, true}, true, {true, true, true, false}},
        AnswerCase{"NoStatus", Twice(R"({"data":{"1011":{"status":"1"}}})"), kNone, true, kNone},
        AnswerCase{"NotAString", R"({"status":"1","data":{"1011":{"status":"1"}}})", kNone, false, kNone},
        AnswerCase{"StringNotAnObject", Twice(R"(["status","1"])"), kNone, false, kNone},
        AnswerCase{"StatusNotAString", Twice(R"({"status":1})"), kNone, false, kNone},
        AnswerCase{"DigitsThatDoNotParse", Twice(R"({"status":"99999999999"})"), kNone, false, kNone},
        AnswerCase{"BadSwitchAfterAGoodOne",
                   Twice(R"({"status":"1","data":{"1002":{"status":"1"},"1011":{"status":"1x"},"1014":{"status":"1"}}})"),
                   kNone, false, {true, true, false, false}},
        AnswerCase{"DataNotAnObject", Twice(R"({"status":"1","data":"1011"})"), kNone, false, kOn},
        AnswerCase{"SwitchWithoutStatus", Twice(R"({"status":"1","data":{"1011":{}}})"), kNone, false, kOn},
        AnswerCase{"Garbage", "\x89PNG\r\n\x1a\n<html>", kNone, false, kNone},
        AnswerCase{"Empty", "", kNone, false, kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseDecimal, AcceptsSignedThirtyTwoBitDigitsOnly) {
  EXPECT_EQ(ads::ParseDecimal("1"), 1);
  EXPECT_EQ(ads::ParseDecimal("+1"), 1);
  // Written as a subtraction because 2147483648 on its own does not fit an int.
  EXPECT_EQ(ads::ParseDecimal("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(ads::ParseDecimal("2147483647"), 2147483647);
  for (const char* bad : {"", "-", "2147483648", "1.0", " 1", "1 ", "0x1", "one"})
    EXPECT_EQ(ads::ParseDecimal(bad), std::nullopt) << bad;
}

// The other tests compare sent messages as whole texts, so a change of key order or an added blank
// would break them as well.
TEST(EncodeMessage, KeepsInsertionOrderWithoutBlanks) {
  EXPECT_EQ(ads::EncodeMessage({{"cmd", "2"}, {"exit", "1"}}), R"({"cmd":"2","exit":"1"})");
  EXPECT_EQ(ads::EncodeMessage({{"flag", "1"}, {"cmd", "8"}}), R"({"flag":"1","cmd":"8"})");
}

// ---- the request against a real HTTPS server on loopback ----------------------------

class SwitchRequest : public ads_testing::AdsTest {
 protected:
  static void SetUpTestSuite() {
    server = new pinata_testing::LoopbackHttpsServer();
    // The result is kept rather than asserted here, so that SetUp can fail each test and keep its
    // body from running against a dead server.
    started = server->Start();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(started) << "the loopback HTTPS server did not start";
    // Host and CA file must be in place before Run starts the request: they direct it to the
    // loopback server and name the certificate file to use with it.
    ads::AdsSettings::SetServerHost(server->Host());
    ads::AdsSettings::SetCaFile(server->CaFile());
  }
  // Runs the request to its end (the initialisation, or the unreadable-answer line).
  void Run() {
    // MakeBridge turns off the request at start, so the call below is the one request of the test.
    auto* bridge = MakeBridge();
    bridge->RequestServer();
    // The answer comes over a real connection, so the loop needs real time as well as frames. 1500
    // rounds of 5 ms give it at least 7.5 s. FAIL leaves Run only; the calling test still goes on
    // to its own checks.
    for (int i = 0; i < 1500; ++i) {
      Step();
      if (log.Contains("checkInit") || log.Contains("unreadable switching-state answer")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the switch request did not end";
  }
  static pinata_testing::LoopbackHttpsServer* server;
  static bool started;
};
pinata_testing::LoopbackHttpsServer* SwitchRequest::server = nullptr;
bool SwitchRequest::started = false;

TEST_F(SwitchRequest, DoublyEncodedRecordSetsForceToExit) {
  server->SetAnswer(200, Twice(R"({"status":"1","data":{"1011":{"status":"1"}}})"));
  Run();
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"1"})"});
  EXPECT_TRUE(ads::Const::Switches().adShow);
  auto reqs = server->Requests();
  ASSERT_FALSE(reqs.empty());
  // The recorded request is one text: the path, a blank, then the form fields in the order they
  // were sent.
  EXPECT_EQ(reqs.back(), "/s/SwitchingState.aspx gameid=1028&platid=1117&versionnumber=1100");
}

// The body would turn on adShow and forceToExit if it were read. With status 503 it is ignored,
// and the initialisation goes out with exit "0".
TEST_F(SwitchRequest, ErrorStatusStillInitialises) {
  server->SetAnswer(503, Twice(R"({"status":"1","data":{"1011":{"status":"1"}}})"));
  Run();
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
  EXPECT_TRUE(log.Contains("HTTP error 503"));
  EXPECT_FALSE(ads::Const::Switches().adShow);
}

// Unlike an HTTP error, a 200 answer that cannot be decoded holds the initialisation back; Run
// ends on the log line instead.
TEST_F(SwitchRequest, GarbageAnswerSendsNoInitialisation) {
  server->SetAnswer(200, "<html>maintenance</html>");
  Run();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Contains("===================<html>maintenance</html>"));
}

TEST_F(SwitchRequest, AnswerOverTheCapIsATransferError) {
  // The record is well formed and has status "1", so only its size, 70000 characters of padding
  // against a cap of 65536 bytes, can keep adShow off.
  server->SetAnswer(200, Twice(R"({"status":"1","pad":")" + std::string(70000, 'x') + R"("})"));
  Run();
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
  EXPECT_TRUE(log.Contains("larger than 65536"));
  EXPECT_FALSE(ads::Const::Switches().adShow);
}

}  // namespace
