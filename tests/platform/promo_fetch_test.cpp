/*
 * Checks the calls the promo fetcher sends to Java and how it decodes the active unit that comes
 * back as JSON text. The settings turn a host name into the server address, and Initialize passes
 * that address on with the token from the environment. Sent calls are compared as full text, so a
 * wrong argument, an extra call or a missing one fails the test. An answer that cannot be used
 * gives the empty unit and a log line.
 */
#include "platform/promo_fetch.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/recording_java.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkPromoFetcherUnit;
using platform::GkPromoFetchManager;
using platform::GkPromoFetchSettings;
using platform::GkPromoType;
using platform::GkPromoVisitType;

class PromoFetchTest : public pinata_testing::RuntimeTest {
 protected:
  PromoFetchTest() { platform::JavaBridge::Install(java); }
  std::vector<std::string> Sent(const char* method) const {
    std::vector<std::string> out;
    for (auto& c : java->CallsTo(method)) out.push_back(c.Describe());
    return out;
  }
  static std::string Call(const std::string& rest) {
    return "com.gkcore.GkPromoFetchManager.GkPromoFetchManager." + rest;
  }
  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

TEST_F(PromoFetchTest, InitializeTwiceSendsOneLinkRequestWithAddressAndToken) {
  GkPromoFetchSettings::Instance().productionServerHost = "cfg.example.com";
  // The token has to be in the environment before Initialize, which puts it into the request. It
  // is removed only after the second call, so both calls run under the same conditions.
  setenv("PINATA_AUTH_TOKEN", "s3cret", 1);
  GkPromoFetchManager::Initialize();
  GkPromoFetchManager::Initialize();
  unsetenv("PINATA_AUTH_TOKEN");
  // Comparing with a list of one also proves that the second Initialize sent nothing.
  EXPECT_EQ(Sent(GkPromoFetchManager::METHOD_LINKS_REQUEST),
            std::vector<std::string>{
                Call("GkPromoFetcherLinksRequest(\"https://cfg.example.com/api/v3/config/\", \"s3cret\")")});
  EXPECT_TRUE(GkPromoFetchManager::IsInitialized());
  // The log names the token as set, never its value.
  EXPECT_TRUE(log.Contains("authToken set (environment)"));
  EXPECT_FALSE(log.Contains("s3cret"));
}

TEST_F(PromoFetchTest, DevelopmentBuildsUseTheDevelopmentHostAndAHostWithAPathIsRefused) {
  // This is a reference to the shared settings object, so the static ServerUri sees each change
  // below at once.
  auto& s = GkPromoFetchSettings::Instance();
  s.developmentServerHost = "dev.example.com:8443";
  s.productionServerHost = "prod.example.com";
  Rt().SetDebugBuild(true);
  EXPECT_EQ(GkPromoFetchSettings::ServerUri(), "https://dev.example.com:8443/api/v3/config/");
  Rt().SetDebugBuild(false);
  EXPECT_EQ(GkPromoFetchSettings::ServerUri(), "https://prod.example.com/api/v3/config/");
  // A host may carry a port, as in the development case, but one with a path or query gives an
  // empty address instead of being joined with the fixed path.
  s.productionServerHost = "evil.example.com/steal?x=";
  EXPECT_EQ(GkPromoFetchSettings::ServerUri(), "");
  s.productionServerHost = "";
  EXPECT_EQ(GkPromoFetchSettings::ServerUri(), "");
}

TEST_F(PromoFetchTest, VisitGoesStraightToJavaWithoutInitialize) {
  // Skipped is sent as the number 1, and the placement as its plain text.
  GkPromoFetchManager::VisitActiveUnit(GkPromoVisitType::Skipped, GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
  EXPECT_EQ(Sent(GkPromoFetchManager::METHOD_VISIT_ACTIVE_UNIT),
            std::vector<std::string>{Call("GkPromoFetcherVisitActiveUnit(1, \"periodical_show\")")});
  EXPECT_TRUE(Sent(GkPromoFetchManager::METHOD_LINKS_REQUEST).empty());
  EXPECT_FALSE(GkPromoFetchManager::IsInitialized());
}

struct UnitCase {
  const char* name;
  std::string answer;
  GkPromoFetcherUnit expected;
  // True for answers that count as broken. An empty text also gives the empty unit but is not
  // logged, so the two outcomes are told apart here.
  bool logged;
};

// PromoFetchTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class ActiveUnitAnswer : public PromoFetchTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(ActiveUnitAnswer, DecodesOrFallsBackToTheEmptyUnit) {
  // The answer has to be in place before the query, because the unit is returned directly from the
  // call.
  java->Answer(GkPromoFetchManager::METHOD_ACTIVE_UNIT, GetParam().answer);
  EXPECT_EQ(GkPromoFetchManager::PromoFetcherActiveUnit("element_open"), GetParam().expected);
  EXPECT_EQ(Sent(GkPromoFetchManager::METHOD_ACTIVE_UNIT),
            std::vector<std::string>{Call("GkPromoFetcherActiveUnit(\"element_open\")")});
  EXPECT_EQ(log.Contains("GkPromo:"), GetParam().logged);
}

// A missing type is read as Like, but an unknown one such as 7 discards the whole unit, URL
// included. TooLarge is well-formed JSON with a 20000-character URL, so its size is what gets it
// refused. The names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Answers, ActiveUnitAnswer,
    ::testing::Values(
        UnitCase{"Empty", "", {}, false},
        UnitCase{"Subscription", R"({"promoURL":"https://x.example/c","promoType":2})",
                 {"https://x.example/c", GkPromoType::Subscription}, false},
        UnitCase{"TypeMissingIsLike", R"({"promoURL":"https://x.example/l"})", {"https://x.example/l", GkPromoType::Like},
                 false},
        UnitCase{"UnknownType", R"({"promoURL":"https://x.example/c","promoType":7})", {}, true},
        UnitCase{"UrlNotText", R"({"promoURL":5,"promoType":1})", {}, true},
        UnitCase{"NotJson", "{promoURL:", {}, true},
        UnitCase{"Array", "[1,2]", {}, true},
        UnitCase{"TooDeep", std::string(200, '[') + std::string(200, ']'), {}, true},
        UnitCase{"TooLarge", R"({"promoURL":")" + std::string(20000, 'a') + R"("})", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
