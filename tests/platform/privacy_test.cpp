/*
 * Checks how callers asking for the EEA location share one Java request, and which values the
 * privacy and Firebase settings return. A caller hands over a function, the recorder keeps the
 * Java request with its callback proxy, and Answer invokes that proxy and steps a frame to deliver
 * the result. The settings tests use the same fixture but send no location request.
 */
#include "platform/privacy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "desktop/recording_java.h"
#include "platform/firebase_settings.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkEeaLocationManager;

class EeaTest : public pinata_testing::RuntimeTest {
 protected:
  EeaTest() { platform::JavaBridge::Install(java); }
  std::vector<desktop::JavaCall> Requests() const { return java->CallsTo(GkEeaLocationManager::METHOD_REQUEST_LOCATION); }
  // Java answers on its own thread; the answer reaches the callers in the next frame.
  void Answer(std::size_t request, bool inEea) {
    // The requests are indexed in the order they were sent, counted from 0 since the start of the
    // test. The assertion guards the index, and argument 2 of a request is its callback proxy.
    auto calls = Requests();
    ASSERT_GT(calls.size(), request);
    auto proxy = std::get<platform::JavaProxyPtr>(calls[request].args[2]);
    // The join makes sure the answer is handed over before Step runs the frame that delivers it;
    // otherwise the frame could pass first and leave the callers waiting.
    std::thread([&] { proxy->Invoke("OnCallback", {inEea}); }).join();
    Step();
  }
  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

TEST_F(EeaTest, CallersWaitingTogetherShareOneRequestAndAreAnsweredInOrder) {
  std::vector<std::string> got;
  GkEeaLocationManager::RequestIsEeaLocation([&](bool r) { got.push_back(std::string("a") + (r ? "1" : "0")); });
  GkEeaLocationManager::RequestIsEeaLocation(nullptr);  // an empty caller is skipped
  GkEeaLocationManager::RequestIsEeaLocation([&](bool r) { got.push_back(std::string("b") + (r ? "1" : "0")); });
  GkEeaLocationManager::RequestIsEeaLocation([&](bool r) { got.push_back(std::string("c") + (r ? "1" : "0")); });
  // Four calls, one of them empty, lead to a single request, and no new one is available until its
  // answer is delivered.
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(platform::DescribeJava(Requests()[0].args[1]), "2f");  // the default time limit
  EXPECT_FALSE(GkEeaLocationManager::IsRequestAvailable());
  Answer(0, true);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "c1"}));
  EXPECT_TRUE(GkEeaLocationManager::IsRequestAvailable());
  // A later request asks Java again.
  GkEeaLocationManager::RequestIsEeaLocation([&](bool r) { got.push_back(std::string("d") + (r ? "1" : "0")); });
  EXPECT_EQ(Requests().size(), 2u);
  Answer(1, false);
  EXPECT_EQ(got.back(), "d0");
}

TEST_F(EeaTest, CallerAskingAgainFromItsAnswerStartsTheNextRequest) {
  int answers = 0;
  GkEeaLocationManager::RequestIsEeaLocation([&](bool) {
    ++answers;
    // This inner call runs while the first answer is still being handed out. It has to wait for a
    // request of its own, so the count is 1 after the first answer and 2 after the second.
    GkEeaLocationManager::RequestIsEeaLocation([&](bool) { ++answers; });
  });
  Answer(0, true);
  EXPECT_EQ(answers, 1);
  ASSERT_EQ(Requests().size(), 2u);  // not lost in the list being emptied
  Answer(1, true);
  EXPECT_EQ(answers, 2);
}

TEST_F(EeaTest, AnswersReachTheCallersOnTheMainThread) {
  // A default-constructed id stands for no thread, so the comparison also fails if the callback
  // did not run.
  std::thread::id ranOn;
  GkEeaLocationManager::RequestIsEeaLocation([&](bool) { ranOn = std::this_thread::get_id(); });
  Answer(0, false);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(EeaTest, SecretKeyFollowsTheBuildKindAndComesFromTheEnvironment) {
  // The last argument overwrites a value already set. The variables belong to the whole process,
  // so they are removed again once both keys have been read.
  setenv("PINATA_DEVELOPMENT_SECRET_KEY", "dev-k", 1);
  setenv("PINATA_PRODUCTION_SECRET_KEY", "prod-k", 1);
  Rt().SetDebugBuild(true);
  EXPECT_EQ(platform::GkPrivacySettings::SecretKey(), "dev-k");
  Rt().SetDebugBuild(false);
  EXPECT_EQ(platform::GkPrivacySettings::SecretKey(), "prod-k");
  unsetenv("PINATA_DEVELOPMENT_SECRET_KEY");
  unsetenv("PINATA_PRODUCTION_SECRET_KEY");
  EXPECT_FALSE(log.Contains("dev-k"));
  EXPECT_FALSE(log.Contains("prod-k"));
  EXPECT_EQ(platform::GkPrivacySettings::SecondsForSendDataOnServer(), 10.0f);
  EXPECT_EQ(platform::GkPrivacySettings::AdditionalDelayBeforeFirstGDPRPopup(), -1.0f);
  EXPECT_EQ(platform::GkPrivacySettings::ServerUri(), "");  // no host configured
}

TEST_F(EeaTest, FirebaseDefaultsAndTheGradleLinesSplitOnTabs) {
  using platform::GkFirebaseSettings;
  EXPECT_EQ(GkFirebaseSettings::CacheExpiration(), 3600);
  EXPECT_EQ(GkFirebaseSettings::DependenciesGradleElements(),
            (std::vector<std::string>{"compile 'com.google.firebase:firebase-core:16.0.3'",
                                      "compile 'com.google.firebase:firebase-config:16.0.0'"}));
  EXPECT_EQ(GkFirebaseSettings::RepositoriesGradleElements().size(), 1u);
  EXPECT_EQ(GkFirebaseSettings::BunldeID(), "com.pinatapop.game");
}

}  // namespace
