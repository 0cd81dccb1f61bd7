/*
 * Checks the social layer and the local user against recorded Java calls: activation, sign-in,
 * permissions and sign-out. A request leaves as a static Java call, its answer comes back on
 * another thread, and the caller's function runs in the next frame. Sign-in is tested from a table
 * of cases, each starting from a profile that is already filled, so that a refused answer can be
 * told from one that was taken. Requests without support either throw or stay silent.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/social/gk_social_answers.h"
#include "platform/social/gk_social_gpgs.h"
#include "platform/social/social_fixture.h"

namespace {

using platform::GkGPGSSettings;
using platform::GkLocalUserGPGS;
using platform::GkSocialGPGS;
using platform::JavaArgs;
using platform::JavaValue;

// Adds nothing to the shared fixture, but gives these tests a suite name and GkSignInTest a base.
class GkSocialTest : public pinata_testing::SocialTest {};

TEST_F(GkSocialTest, ActivateMakesTheEngineCallsReachPlayServicesAndSendsTheWebClientId) {
  struct Case {
    std::string setting;
    JavaValue sentToJava;
    bool requestsAuthCode;
  };
  // An empty setting must reach Java as a default JavaValue and not as an empty text, and then no
  // auth code is requested.
  for (const Case& c :
       {Case{"", JavaValue{}, false}, Case{"1234-web.apps", JavaValue{std::string("1234-web.apps")}, true}}) {
    SCOPED_TRACE("web client id '" + c.setting + "'");
    // Activate runs once per round, so without clearing, the second round would find two init
    // calls.
    java->ClearCalls();
    GkGPGSSettings::Instance().webClientId = c.setting;
    auto social = GkSocialGPGS::Activate();
    // Addresses are compared, because the engine's entry points must hand out this very object and
    // its own user.
    EXPECT_EQ(&engine::Social::Active(), social.get());
    EXPECT_EQ(&engine::Social::localUser(), &social->localUser());
    auto init = java->CallsTo(GkSocialGPGS::METHOD_INIT);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].className, "com.gkcore.GkSocialGPGS.GkSocialGPGS");
    ASSERT_EQ(init[0].args.size(), 1u);
    EXPECT_EQ(init[0].args[0], c.sentToJava);
    EXPECT_EQ(social->IsRequestAuthCode(), c.requestsAuthCode);

    // Java has a code ready in both rounds. The empty result in the first one therefore comes from
    // not asking, which the call count confirms.
    java->Answer(GkSocialGPGS::METHOD_GET_SERVER_AUTH_CODE, std::string("code-1"));
    EXPECT_EQ(social->GetServerAuthCode(), c.requestsAuthCode ? "code-1" : "");
    EXPECT_EQ(CountOf(GkSocialGPGS::METHOD_GET_SERVER_AUTH_CODE), c.requestsAuthCode ? 1u : 0u);
  }
  EXPECT_TRUE(log.Contains("Activate social for Android"));
}

// One sign-in answer and what must follow from it; asksForPlayer tells whether the player JSON is
// fetched at all.
struct SignInCase {
  const char* name;
  bool javaResult;
  std::string playerJson;
  bool asksForPlayer;
  std::string userName;  // after the sign-in (the profile starts as "Old" / "old-id")
  std::string userId;
};
// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes.
void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }

class GkSignInTest : public GkSocialTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(GkSignInTest, ReportsJavasResultAndReadsTheProfileOnlyAfterASuccess) {
  const SignInCase& c = GetParam();
  auto social = GkSocialGPGS::Instance();
  auto& user = social->localUser();
  // A first sign-in gives the profile its old values.
  java->Answer(GkLocalUserGPGS::METHOD_GET_CURRENT_PLAYER_JSON,
               std::string(R"({"id":"old-id","name":"o","displayName":"Old"})"));
  // The old profile is set by a real sign-in, whose calls are then cleared so that the counts
  // below cover the second one.
  user.Authenticate([](bool) {});
  ReplyAndDeliver(GkLocalUserGPGS::METHOD_AUTHENTICATE, 0, {true});
  ASSERT_EQ(user.userName(), "Old");
  java->ClearCalls();

  java->Answer(GkLocalUserGPGS::METHOD_GET_CURRENT_PLAYER_JSON, c.playerJson);
  // An optional keeps "not answered yet" apart from "answered false", which a plain bool could not
  // do in the Failure case.
  std::optional<bool> reported;
  user.Authenticate([&](bool ok) { reported = ok; });
  auto calls = java->CallsTo(GkLocalUserGPGS::METHOD_AUTHENTICATE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].className, "com.gkcore.GkSocialGPGS.GkLocalUserGPGS");
  // Reply joins its thread, so Java's side has finished by the next line and the answer is just
  // waiting for a frame.
  Reply(CallbackOf(GkLocalUserGPGS::METHOD_AUTHENTICATE, 0), {c.javaResult});
  EXPECT_FALSE(reported.has_value()) << "the answer runs on the main thread, not on Java's";
  Step();
  EXPECT_EQ(reported, c.javaResult);
  EXPECT_EQ(CountOf(GkLocalUserGPGS::METHOD_GET_CURRENT_PLAYER_JSON), c.asksForPlayer ? 1u : 0u);
  EXPECT_EQ(user.userName(), c.userName);
  EXPECT_EQ(user.id(), c.userId);
}

// A profile is taken whole or not at all: the numeric id 42 also keeps "X" out, and the truncated
// text leaves no trace of "g1". The sign-in still reports true in both. Failure carries a readable
// profile, so its name would show up if the JSON were read.
INSTANTIATE_TEST_SUITE_P(
    Answers, GkSignInTest,
    ::testing::Values(
        SignInCase{"Success", true, R"({"id":"g123","name":"ann","displayName":"Ann B","title":"Pro"})", true, "Ann B",
                   "g123"},
        SignInCase{"SuccessWithoutPlayerJson", true, "", true, "Old", "old-id"},
        SignInCase{"SuccessWithUnreadableJson", true, R"({"id":42,"displayName":"X"})", true, "Old", "old-id"},
        SignInCase{"SuccessWithTruncatedJson", true, R"({"id":"g1","displayName":)", true, "Old", "old-id"},
        SignInCase{"Failure", false, R"({"id":"g9","displayName":"Never"})", false, "Old", "old-id"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GkSocialTest, AnOversizedPlayerJsonIsRefusedBeforeParsing) {
  // The name alone is as long as the limit, so the text around it pushes the total over. The JSON
  // is well formed, which leaves size as the reason for refusing it.
  std::string huge = R"({"id":"g1","displayName":")" + std::string(platform::kMaxSocialAnswerBytes, 'x') + "\"}";
  EXPECT_FALSE(platform::GkNativeUserProfile::FromJson(huge).has_value());
  EXPECT_TRUE(log.Contains("over the limit"));
  std::string deep(64, '[');
  EXPECT_FALSE(platform::GkNativeUserProfile::FromJson(deep + std::string(64, ']')).has_value());
}

TEST_F(GkSocialTest, UnsupportedCallsNeverAnswerOrFailAsNotImplemented) {
  auto social = GkSocialGPGS::Instance();
  auto& user = social->localUser();
  EXPECT_THROW((void)user.friends(), engine::NotImplementedError);
  EXPECT_THROW(user.LoadFriends([](bool) {}), engine::NotImplementedError);
  // Wrapping the lambda in std::function names the overload that also reports a text.
  EXPECT_THROW(user.Authenticate(std::function<void(bool, std::string)>([](bool, std::string) {})),
               engine::NotImplementedError);

  int answers = 0;
  social->LoadUsers({"a"}, [&](auto) { ++answers; });
  social->Authenticate(user, std::function<void(bool)>([&](bool) { ++answers; }));
  social->LoadFriends(user, [&](bool) { ++answers; });
  social->IncrementAchievement("a", 1, [&](bool) { ++answers; });
  // Three frames give a late answer time to arrive before the count is checked.
  StepFrames(3);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(java->Calls().empty());
}

TEST_F(GkSocialTest, PermissionsAndSignOutGoToJavaByNumber) {
  auto social = GkSocialGPGS::Instance();
  java->Answer(GkSocialGPGS::METHOD_HAS_PERMISSION, true);
  EXPECT_TRUE(social->HasPermission(platform::GkGooglePermission::DriveAppFolder));
  std::optional<bool> granted;
  // The permission number is argument 0 of this call, which puts the callback at index 1.
  social->RequestPermission(platform::GkGooglePermission::GamesLite, [&](bool ok) { granted = ok; });
  ReplyAndDeliver(GkSocialGPGS::METHOD_REQUEST_PERMISSION, 1, {false});
  EXPECT_EQ(granted, false);
  social->SignOut();
  std::vector<std::string> described;
  for (const auto& c : java->Calls())
    if (c.kind == desktop::JavaCall::Kind::Static) described.push_back(c.Describe());
  ASSERT_EQ(described.size(), 3u);
  EXPECT_EQ(described[0], "com.gkcore.GkSocialGPGS.GkSocialGPGS.GkSocialGPGSHasPermission(1)");
  // DriveAppFolder travels as 1 and GamesLite as 2. Only the start of this text is compared,
  // because the description of the callback object follows it.
  EXPECT_EQ(described[1].rfind("com.gkcore.GkSocialGPGS.GkSocialGPGS.GkSocialGPGSRequestPermission(2, ", 0), 0u);
  EXPECT_EQ(described[2], "com.gkcore.GkSocialGPGS.GkSocialGPGS.GkSocialGPGSSignOut()");
}

}  // namespace
