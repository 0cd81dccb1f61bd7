#include "desktop/promo_stand_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/web/loopback_https_server.h"
#include "platform/promo_fetch.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::PromoFetcherStandIn;
using platform::GkPromoFetcherUnit;
using platform::GkPromoFetchManager;
using platform::GkPromoType;

class PromoStandInTest : public pinata_testing::RuntimeTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pinata-promo-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Install(const std::string& fileText, std::filesystem::path caFile = {}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Create is given the path.
    std::ofstream(dir / "offers.json") << fileText;
    promo = PromoFetcherStandIn::Create({dir / "offers.json", std::move(caFile)});
    promo->Attach(*java);
    platform::JavaBridge::Install(java);
  }
  static GkPromoFetcherUnit Active(const char* placement) { return GkPromoFetchManager::PromoFetcherActiveUnit(placement); }

  std::filesystem::path dir;
  std::shared_ptr<desktop::DesktopJava> java = std::make_shared<desktop::DesktopJava>();
  std::shared_ptr<PromoFetcherStandIn> promo;
};

// Five units, of which two are usable. Both of those are for periodical_show, and the lookup is
// expected to give the first in file order.
constexpr const char* kOffers = R"({"units": [
  {"placement": "periodical_show", "promoURL": "https://a.example/sub", "promoType": 2},
  {"placement": "periodical_show", "promoURL": "https://a.example/second", "promoType": 0},
  {"placement": "element_open", "promoURL": "http://a.example/plain", "promoType": 0},
  {"placement": "element_open", "promoURL": "https://a.example/odd", "promoType": 9},
  {"promoURL": "https://a.example/nowhere"}
]})";

TEST_F(PromoStandInTest, WithoutAServiceTheShippedFileAnswersAndBadUnitsAreSkipped) {
  Install(kOffers);
  EXPECT_EQ(Active("periodical_show"), (GkPromoFetcherUnit{"https://a.example/sub", GkPromoType::Subscription}));
  // Plain http, an unknown type and a unit without placement are all dropped.
  EXPECT_TRUE(Active("element_open").IsEmpty());
  EXPECT_TRUE(log.Contains("3 unreadable offers skipped"));
  GkPromoFetchManager::Initialize();  // no host configured: the file stays the source
  EXPECT_EQ(Active("periodical_show").promoURL, "https://a.example/sub");
}

TEST_F(PromoStandInTest, UnreadableFileGivesNoOffersAndOneLogLine) {
  // 71,680 opening braces: a long text that is not valid JSON either.
  Install(std::string(70 * 1024, '{'));
  EXPECT_TRUE(Active("periodical_show").IsEmpty());
  EXPECT_TRUE(Active("element_open").IsEmpty());
  // Two lookups, one line: the failure is reported once and not again for each lookup.
  EXPECT_EQ(log.Count("not a readable offers list"), 1);
}

TEST_F(PromoStandInTest, VisitsAreRecordedAndLogged) {
  Install(kOffers);
  GkPromoFetchManager::VisitActiveUnit(platform::GkPromoVisitType::Opened, "periodical_show");
  GkPromoFetchManager::VisitActiveUnit(platform::GkPromoVisitType::Skipped, "periodical_show");
  ASSERT_EQ(promo->Visits().size(), 2u);
  EXPECT_EQ(promo->Visits()[1].visitType, 1);
  EXPECT_EQ(promo->Visits()[1].placement, "periodical_show");
  EXPECT_TRUE(log.Contains("visit Skipped (1) periodical_show"));
}

class PromoServiceTest : public PromoStandInTest {
 protected:
  void SetUp() override {
    // The base SetUp makes the directory that Install writes to, so it has to run first.
    PromoStandInTest::SetUp();
    server = pinata_testing::SharedLoopbackHttpsServer();
    ASSERT_NE(server, nullptr) << "the loopback HTTPS server did not start";
    Install(kOffers, server->CaFile());
    // Initialize picks the service over the file because of this host, so it is set before a test
    // calls Initialize.
    platform::GkPromoFetchSettings::Instance().productionServerHost = server->Host();
  }
  // Frames until the stand-in has an answer (the transfer needs real time).
  void AwaitAnswer() {
    // At least 1500 x 10 ms = 15 s of waiting before giving up; the loop ends as soon as the
    // status changes.
    for (int i = 0; i < 1500 && promo->Status() == "fetching"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
    ASSERT_NE(promo->Status(), "fetching");
  }
  pinata_testing::LoopbackHttpsServer* server = nullptr;
};

TEST_F(PromoServiceTest, LinkRequestFetchesFromTheServiceWithTheToken) {
  server->SetAnswer(200, R"({"units": [{"placement": "periodical_show", "promoURL": "https://s.example/like"}]})");
  // The variable is removed right after Initialize, yet the request must carry the token, so the
  // token has to be read during that call and not when the answer arrives.
  setenv("PINATA_AUTH_TOKEN", "tok-1", 1);
  GkPromoFetchManager::Initialize();
  unsetenv("PINATA_AUTH_TOKEN");
  // Until the answer, nothing is offered (the file is not the source once a service is).
  EXPECT_TRUE(Active("periodical_show").IsEmpty());
  AwaitAnswer();
  // The answer has no promoType; such a unit counts as Like.
  EXPECT_EQ(Active("periodical_show"), (GkPromoFetcherUnit{"https://s.example/like", GkPromoType::Like}));
  EXPECT_EQ(server->Requests().back(), "GET /api/v3/config/ Bearer tok-1");
  EXPECT_FALSE(log.Contains("tok-1"));
}

struct ServiceFailure {
  const char* name;
  int status;
  const char* body;
  const char* statusFragment;
};

class PromoServiceFailure : public PromoServiceTest, public ::testing::WithParamInterface<ServiceFailure> {};

// The installed file does hold a periodical_show offer, so an empty result also proves that a
// failed fetch does not fall back to the file.
TEST_P(PromoServiceFailure, LeavesNoOffers) {
  server->SetAnswer(GetParam().status, GetParam().body);
  GkPromoFetchManager::Initialize();
  AwaitAnswer();
  EXPECT_TRUE(Active("periodical_show").IsEmpty());
  EXPECT_NE(promo->Status().find(GetParam().statusFragment), std::string::npos) << promo->Status();
}

// The 503 case has valid JSON as its body, so the status alone must fail it. The other two come
// with status 200 and fail on content: units is a number instead of a list, or the body is not
// JSON. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, PromoServiceFailure,
                         ::testing::Values(ServiceFailure{"ErrorStatus", 503, "{}", "503"},
                                           ServiceFailure{"NotAnOffersList", 200, R"({"units": 3})", "unreadable"},
                                           ServiceFailure{"NotJson", 200, "<html>", "unreadable"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
