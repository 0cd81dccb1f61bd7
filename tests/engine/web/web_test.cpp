/*
 * Exercises the Web request API and the opening of addresses in a browser. Requests run on a
 * worker while answers are handed over in frames, so the tests alternate short sleeps with Step
 * until the request is done. Network tests talk to a local HTTPS server whose certificate is
 * trusted through WebOptions, and they read the server's request log to see what was sent. Browser
 * tests put a small Python script in place of the launcher and read back the argument it received.
 */
#include "engine/web/web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/web/loopback_https_server.h"
#include "testing/runtime_fixture.h"

namespace {

using engine::Web;
using engine::WebOptions;
using engine::WebResponse;

class WebTest : public pinata_testing::RuntimeTest {
 protected:
  // Steps frames until the request ends (the worker needs real time, not frames).
  WebResponse Await(const engine::WebRequest& req) {
    // At most 1500 rounds of 10 ms, about 15 seconds, so a stuck request fails the test instead of
    // hanging it.
    for (int i = 0; i < 1500 && !req.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
    EXPECT_TRUE(req.IsDone());
    // EXPECT_TRUE does not stop the function, so a request that never ended yields an empty
    // response here rather than being read too early.
    return req.IsDone() ? req.Response() : WebResponse{};
  }
};

TEST_F(WebTest, FormKeepsFieldOrderAndEncodesNamesAndValues) {
  EXPECT_EQ(Web::EncodeForm({{"gameid", "1028"}, {"platid", "1117"}, {"versionnumber", "1100"}}),
            "gameid=1028&platid=1117&versionnumber=1100");
  // A space becomes %20, not a plus sign, and the separators & and = are escaped inside a name or
  // value. The two UTF-8 bytes of the accented letter are escaped one by one.
  EXPECT_EQ(Web::EncodeForm({{"a b", "x&y=z/\xC3\xA9+"}}), "a%20b=x%26y%3Dz%2F%C3%A9%2B");
}

class RefusedAddress : public WebTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedAddress, FailsAtOnceWithoutTouchingTheNetwork) {
  auto req = Web::PostForm(GetParam(), {{"a", "1"}});
  // No frame is stepped before this check: the refusal must already be in the request that
  // PostForm returns. Status 0 then means that no HTTP answer was received.
  ASSERT_TRUE(req.IsDone());
  EXPECT_FALSE(req.Response().ok);
  EXPECT_EQ(req.Response().status, 0);
  EXPECT_NE(req.Response().error.find("https"), std::string::npos);
}

// Besides the wrong schemes, the list holds an empty address, one with a space, one with a
// trailing newline and one with no scheme at all.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddress,
                         ::testing::Values("http://127.0.0.1:1/s", "ftp://127.0.0.1/s", "file:///etc/passwd", "",
                                           "https://exa mple.com/", "https://example.com/\n", "//example.com/"));

// One server for the suite: certificate and process are made once.
class LoopbackWebTest : public WebTest {
 protected:
  // GoogleTest runs this once for each suite, including suites derived from this class.
  // LoopbackFailure therefore gets a server of its own, kept in the same static members after the
  // earlier suite has cleared them.
  static void SetUpTestSuite() {
    server = new pinata_testing::LoopbackHttpsServer();
    started = server->Start();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // A fatal failure in SetUp skips the test body, so no test uses a server that did not start.
  void SetUp() override { ASSERT_TRUE(started) << "the loopback HTTPS server did not start"; }
  WebOptions Trusted() const {
    WebOptions o;
    o.caFile = server->CaFile();
    return o;
  }
  static pinata_testing::LoopbackHttpsServer* server;
  static bool started;
};
pinata_testing::LoopbackHttpsServer* LoopbackWebTest::server = nullptr;
bool LoopbackWebTest::started = false;

TEST_F(LoopbackWebTest, PostsTheFormAndReturnsTheBody) {
  server->SetAnswer(200, "hello");
  auto r = Await(Web::PostForm(server->Url("/form"), {{"gameid", "1028"}, {"platid", "1117"}}, Trusted()));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  // The log holds requests of earlier tests in the suite too, so the latest entry is the one to
  // compare.
  auto reqs = server->Requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.back(), "/form gameid=1028&platid=1117");
}

// One way for a request to fail: status is what the response still reports, and errorFragment is
// text its error must contain.
struct FailureCase {
  const char* name;
  const char* path;
  bool trusted;
  bool viaLocalhost;
  long status;
  const char* errorFragment;
};

class LoopbackFailure : public LoopbackWebTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoopbackFailure, IsReportedAsAnError) {
  const FailureCase& c = GetParam();
  server->SetAnswer(500, "broken");
  // The localhost form reaches the same server and port under a name its certificate does not
  // cover, so only the name check can fail.
  std::string url = c.viaLocalhost ? "https://localhost:" + std::to_string(server->Port()) + c.path
                                   : server->Url(c.path);
  auto r = Await(Web::PostForm(url, {{"a", "1"}}, c.trusted ? Trusted() : WebOptions{}));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, c.status);
  EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
}

// Status 0 marks failures in the TLS handshake, before any HTTP answer. The other cases keep the
// status already received: 200 when the body of 70000 bytes passes the default cap of 65536, and
// 307 when the redirect leads to plain http.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackFailure,
    ::testing::Values(FailureCase{"ErrorStatus", "/plain", true, false, 500, "500"},
                      FailureCase{"AnswerOverTheCap", "/chunked/70000", true, false, 200, "larger than 65536"},
                      FailureCase{"UntrustedCertificate", "/plain", false, false, 0, "certificate"},
                      FailureCase{"NameNotInTheCertificate", "/plain", true, true, 0, "localhost"},
                      FailureCase{"RedirectToPlainHttp", "/redirect-http", true, false, 307, "\"http\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The cap is inclusive: 65536 bytes pass under the default options, and the error is for bodies
// larger than that.
TEST_F(LoopbackWebTest, AnswerOfExactlyTheCapIsKept) {
  auto r = Await(Web::PostForm(server->Url("/chunked/65536"), {}, Trusted()));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body.size(), 65536u);
}

TEST_F(LoopbackWebTest, RedirectToHttpsIsFollowed) {
  auto r = Await(Web::PostForm(server->Url("/redirect-https"), {{"k", "v"}}, Trusted()));
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(LoopbackWebTest, TotalTimeoutEndsASlowAnswer) {
  WebOptions o = Trusted();
  o.totalTimeoutMs = 300;
  auto r = Await(Web::PostForm(server->Url("/slow"), {}, o));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(LoopbackWebTest, CallbackRunsOnTheMainThreadInAFrame) {
  server->SetAnswer(200, "cb");
  // The callback writes to these locals by reference, so the loop below must keep the test's scope
  // alive until it has run. The non-empty body doubles as the sign that it ran.
  std::thread::id ranOn;
  std::string body;
  Web::PostForm(server->Url("/cb"), {}, [&](const WebResponse& r) {
    ranOn = std::this_thread::get_id();
    body = r.body;
  }, Trusted());
  // The worker finishing alone runs nothing: only a frame drains the hand-off.
  for (int i = 0; i < 1500 && body.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Step();
  }
  EXPECT_EQ(body, "cb");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(LoopbackWebTest, EndingTheRuntimeCancelsATransferInFlight) {
  // Declared outside the inner scope so that the handle outlives the runtime that started the
  // request and can still be read.
  engine::WebRequest req;
  {
    engine::Runtime other(pinata_testing::TestOptions());
    req = Web::PostForm(server->Url("/slow"), {}, Trusted());
    // Gives the worker time to get into the slow transfer, so that the end of the scope interrupts
    // it midway.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // No frame is stepped after the runtime ends, so its destruction alone has to complete the
  // request.
  ASSERT_TRUE(req.IsDone());
  EXPECT_FALSE(req.Response().ok);
  EXPECT_EQ(req.Response().error, "cancelled");
}

TEST_F(LoopbackWebTest, GetSendsTheExtraHeadersAndReturnsTheBody) {
  server->SetAnswer(200, "offers");
  WebOptions o = Trusted();
  o.headers = {"Authorization: Bearer t0k"};
  auto r = Await(Web::Get(server->Url("/api/v3/config/"), o));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "offers");
  auto reqs = server->Requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.back(), "GET /api/v3/config/ Bearer t0k");
}

TEST_F(LoopbackWebTest, GetKeepsTheSizeCapAndTheHttpsOnlyRedirects) {
  WebOptions o = Trusted();
  // One byte decides: with a cap of 1000, the 1001-byte answer must fail, and the error must name
  // the cap that was set rather than the default.
  o.maxBytes = 1000;
  auto big = Await(Web::Get(server->Url("/chunked/1001"), o));
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("larger than 1000"), std::string::npos) << big.error;
  auto plain = Await(Web::Get(server->Url("/redirect-http"), Trusted()));
  EXPECT_FALSE(plain.ok);
}

class RefusedHeader : public WebTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedHeader, FailsAtOnceWithoutTouchingTheNetwork) {
  WebOptions o;
  o.headers = {GetParam()};
  // The address itself is acceptable, so the error can only come from the header.
  auto req = Web::Get("https://127.0.0.1:1/x", o);
  ASSERT_TRUE(req.IsDone());
  EXPECT_FALSE(req.Response().ok);
  EXPECT_NE(req.Response().error.find("header"), std::string::npos);
}

// A line break inside a value would start a second header line. The other entries lack a colon,
// lack a name, or are empty.
INSTANTIATE_TEST_SUITE_P(Headers, RefusedHeader,
                         ::testing::Values("Authorization: Bearer a\r\nX-Evil: 1", "Authorization: a\nb", "NoColon",
                                           ": value", ""));

// ---- browser ------------------------------------------------------------------------

class BrowserTest : public WebTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pinata-browser-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The launcher writes its last argument to a file; a shell would have run the `$(...)`.
    Web::SetBrowserLauncher({"python3", "-c", "import sys; open(sys.argv[1], 'w').write(sys.argv[2])",
                             (dir / "opened").string()});
    Web::SetOpenUrlEnabled(true);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The launcher is a separate process, so its file is polled for up to 5 seconds. An empty file
  // counts as not ready, because opening it for writing creates it before the text arrives.
  std::string Opened() {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(dir / "opened");
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!s.empty()) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  std::filesystem::path dir;
};

TEST_F(BrowserTest, AddressArrivesAsOneArgumentUntouched) {
  // ${IFS} stands in for a space, which a shell would expand, since an address with a real space
  // is refused.
  std::string url = "https://example.com/p?a=1&b=$(touch${IFS}" + (dir / "pwned").string() + ");`id`|x";
  ASSERT_TRUE(Web::OpenURL(url));
  // Opened waits for the launcher's output, so the check for the second file below comes after the
  // launcher has run.
  EXPECT_EQ(Opened(), url);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

class RefusedBrowserAddress : public BrowserTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedBrowserAddress, IsNotOpened) {
  EXPECT_FALSE(Web::OpenURL(GetParam()));
  EXPECT_TRUE(Web::LastOpenedUrl().empty());
}

// An address that starts with a dash, or has one after a line break, could be taken for an option
// by a browser's command line.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedBrowserAddress,
                         ::testing::Values("javascript:alert(1)", "file:///etc/passwd", "-https://example.com",
                                           "https://exa mple.com", "http://example.com/\n--new-window", ""));

TEST_F(BrowserTest, LocalPageOpensAsAFileAddress) {
  // The temporary stream is closed at the end of this statement, so the page is complete on disk
  // before it is opened.
  std::ofstream(dir / "privacy page.html") << "<html></html>";
  ASSERT_TRUE(Web::OpenLocalFile(dir / "privacy page.html"));
  // The canonical path is compared because the temporary folder may be reached through a symbolic
  // link.
  std::string expected = "file://" + std::filesystem::canonical(dir).string() + "/privacy%20page.html";
  EXPECT_EQ(Opened(), expected);
  EXPECT_FALSE(Web::OpenLocalFile(dir / "missing.html"));
}

TEST_F(WebTest, WithTheBrowserOffTheAddressIsOnlyLogged) {
  ASSERT_FALSE(Web::OpenUrlEnabled());
  // This launcher cannot be started, so success below shows that none was needed.
  Web::SetBrowserLauncher({"/nonexistent/launcher"});
  EXPECT_TRUE(Web::OpenURL("https://example.com/"));
  EXPECT_TRUE(log.Contains("https://example.com/"));
  EXPECT_EQ(Web::LastOpenedUrl(), "https://example.com/");
}

}  // namespace
