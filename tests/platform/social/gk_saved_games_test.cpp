/*
 * Drives the saved-games manager through its static calls and plays the cloud's part from the Java
 * side. A change goes into a local table first, a save sends the table to Java as one JSON text,
 * and the cloud's answers come back through two callbacks that Initialize registers. Tests that
 * need the cloud therefore run SignedInAndInitialised first and then feed answers with CloudLoads
 * and CloudSaves. The thread through the cases is the pending mark: it decides whether a failed
 * save is retried or the cloud is read again, and whether a load replaces the table or is merged
 * into it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"
#include "platform/social/social_fixture.h"

namespace {

using platform::GkLocalUserGPGS;
using platform::GkSavedGamesGPGS;
using platform::GkSocialGPGS;
using platform::JavaValue;

class GkSavedGamesTest : public pinata_testing::SocialTest {
 protected:
  // Each outcome is appended, so loads.back() is the latest load and saves holds the whole
  // history.
  GkSavedGamesTest() {
    loadToken = GkSavedGamesGPGS::OnProgressLoad().Subscribe([this](bool ok) { loads.push_back(ok); });
    saveToken = GkSavedGamesGPGS::OnProgressSaved().Subscribe([this](bool ok) { saves.push_back(ok); });
  }
  // Signed in with both permissions; Initialize registers the callbacks and loads.
  void SignedInAndInitialised() {
    // The answers must be in place before Initialize; without them it starts a sign-in and
    // registers no callbacks.
    java->Answer(GkLocalUserGPGS::METHOD_IS_AUTHENTICATED, true);
    java->Answer(GkSocialGPGS::METHOD_HAS_PERMISSION, true);
    GkSavedGamesGPGS::Initialize();
    // A failed ASSERT leaves this helper but not the calling test, which then goes on; Reply makes
    // its own null check for that case.
    ASSERT_TRUE(GkSavedGamesGPGS::IsAuthenticated());
    // Argument 0 takes save results and argument 1 takes loaded JSON, so the two indexes must
    // follow the order in which they are registered.
    saveCallback = CallbackOf(GkSavedGamesGPGS::METHOD_SET_CALLBACKS, 0);
    loadCallback = CallbackOf(GkSavedGamesGPGS::METHOD_SET_CALLBACKS, 1);
    ASSERT_NE(saveCallback, nullptr);
    ASSERT_NE(loadCallback, nullptr);
  }
  void CloudLoads(const std::string& json) {
    Reply(loadCallback, {json});
    Step();
  }
  void CloudSaves(bool ok) {
    Reply(saveCallback, {ok});
    Step();
  }
  // The JSON texts sent by saves so far.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    // Both at(0) and std::get throw if a save was recorded without a text as its first argument,
    // so a changed Java signature fails the test.
    for (const auto& c : java->CallsTo(GkSavedGamesGPGS::METHOD_SAVE))
      out.push_back(std::get<std::string>(c.args.at(0)));
    return out;
  }

  platform::JavaProxyPtr saveCallback, loadCallback;
  std::vector<bool> loads, saves;
  std::uint64_t loadToken = 0, saveToken = 0;
};

TEST_F(GkSavedGamesTest, InitialisingSignsInFirstWhenNeededThenRegistersAndLoads) {
  GkSavedGamesGPGS::Initialize();
  GkSavedGamesGPGS::Initialize();  // while the sign-in runs
  EXPECT_TRUE(log.Contains("Try Authenticate for Initialize GkSavedGamesGPGS"));
  EXPECT_EQ(CountOf(GkLocalUserGPGS::METHOD_AUTHENTICATE), 1u) << "one sign-in at a time";
  EXPECT_EQ(CountOf(GkSavedGamesGPGS::METHOD_SET_CALLBACKS), 0u);

  java->Answer(GkLocalUserGPGS::METHOD_IS_AUTHENTICATED, true);
  java->Answer(GkSocialGPGS::METHOD_HAS_PERMISSION, true);
  // The callback is fetched before ClearCalls, because CallbackOf searches the recorded calls.
  auto signIn = CallbackOf(GkLocalUserGPGS::METHOD_AUTHENTICATE, 0);
  java->ClearCalls();
  Reply(signIn, {true});
  Step();
  std::vector<std::string> order;
  // Keeping one Java class leaves out the sign-in and permission calls, which go to other classes.
  // The load must come last, since its answer arrives through the callbacks registered just before
  // it.
  for (const auto& c : java->Calls())
    if (c.className == "com.gkcore.GkSocialGPGS.GkSavedGamesGPGS") order.push_back(c.method);
  EXPECT_EQ(order, (std::vector<std::string>{GkSavedGamesGPGS::METHOD_INIT, GkSavedGamesGPGS::METHOD_SET_CALLBACKS,
                                             GkSavedGamesGPGS::METHOD_LOAD}));
  EXPECT_TRUE(log.Contains("GkSavedGamesGPGS Initialized"));
  EXPECT_TRUE(GkSavedGamesGPGS::IsInitialized());
  GkSavedGamesGPGS::Initialize();
  EXPECT_EQ(CountOf(GkSavedGamesGPGS::METHOD_INIT), 1u) << "once initialised, Initialize stops at once";
}

TEST_F(GkSavedGamesTest, SetsWhileSignedOutChangeTheTableButSendNothing) {
  // The last argument asks for a save right away. Signed out, that request sends nothing, but the
  // change stays pending.
  GkSavedGamesGPGS::SetInt("a", 5, true);
  GkSavedGamesGPGS::SetString("b", "x", true);
  GkSavedGamesGPGS::DeleteKey("b");
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("a", 0), 5);
  EXPECT_FALSE(GkSavedGamesGPGS::HasKey("b"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(GkSavedGamesGPGS::HasPendingChanges());
}

TEST_F(GkSavedGamesTest, ValuesComeBackFromTheCloudWithTheirKinds) {
  SignedInAndInitialised();
  CloudLoads("{}");
  // A tick is 100 ns, so 1234567 ticks are 0.1234567 s. The check on the sent text fails if one of
  // the seven decimals is lost.
  const auto when = engine::DateTime::FromYmd(2026, 3, 4, 5, 6, 7, engine::DateTimeKind::Utc).AddTicks(1234567);
  GkSavedGamesGPGS::SetInt("a", 5, false);
  GkSavedGamesGPGS::SetBool("sound", true, false);
  GkSavedGamesGPGS::SetFloat("speed", 1.25f, false);
  GkSavedGamesGPGS::SetDouble("ratio", 0.1, false);
  GkSavedGamesGPGS::SetDateTime("when", when, false);
  // Of the six sets this one alone asks for a save, so all six values must travel in a single
  // text.
  GkSavedGamesGPGS::SetString("looksLikeADate", "2026-01-02T03:04:05Z", true);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find(R"("when":"2026-03-04T05:06:07.1234567Z")"), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find(R"("a":5)"), std::string::npos) << "whole numbers stay whole: " << sent[0];
  // The confirmed save clears the pending mark. Without it the next load would be merged under the
  // local values, and the reads below would prove nothing about the JSON.
  CloudSaves(true);
  EXPECT_FALSE(GkSavedGamesGPGS::HasPendingChanges());

  CloudLoads(sent[0]);  // the cloud hands back what it was given
  EXPECT_EQ(loads.back(), true);
  EXPECT_TRUE(GkSavedGamesGPGS::IsLoaded());
  // The kind is checked as well as the value, because GetInt would also convert a double 5.0 and
  // hide the change.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(GkSavedGamesGPGS::Table().at("a")));
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("a", 0), 5);
  EXPECT_TRUE(GkSavedGamesGPGS::GetBool("sound", false));
  EXPECT_FLOAT_EQ(GkSavedGamesGPGS::GetFloat("speed", 0.0f), 1.25f);
  EXPECT_DOUBLE_EQ(GkSavedGamesGPGS::GetDouble("ratio", 0.0), 0.1);
  EXPECT_EQ(GkSavedGamesGPGS::GetDateTime("when"), when);
  // A text that looks like a date stays readable as the text it was.
  EXPECT_EQ(GkSavedGamesGPGS::GetString("looksLikeADate"), "2026-01-02T03:04:05Z");
  EXPECT_EQ(GkSavedGamesGPGS::GetDateTime("looksLikeADate"),
            engine::DateTime::FromYmd(2026, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc));
}

TEST_F(GkSavedGamesTest, GettersConvertNumbersAndGiveDefaultsForOtherKinds) {
  // Nobody is signed in here, and the false arguments ask for no save, so the getters work on the
  // local table alone.
  GkSavedGamesGPGS::SetInt("n", 3, false);
  GkSavedGamesGPGS::SetDouble("d", 2.5, false);
  GkSavedGamesGPGS::SetBool("b", true, false);
  GkSavedGamesGPGS::SetString("t", "hello", false);
  GkSavedGamesGPGS::SetDouble("huge", 1e12, false);
  // 2.5 lies halfway between 2 and 3 and goes to the even 2. The default -1 is never a converted
  // value here, so it shows when no conversion took place.
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("d", -1), 2) << "half to even";
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("b", -1), 1);
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("t", -1), -1);
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("huge", -1), -1) << "out of range is no int";
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("missing", 7), 7);
  EXPECT_FLOAT_EQ(GkSavedGamesGPGS::GetFloat("n", 0.0f), 3.0f);
  EXPECT_FLOAT_EQ(GkSavedGamesGPGS::GetFloat("t", 9.0f), 9.0f);
  EXPECT_TRUE(GkSavedGamesGPGS::GetBool("n", false));
  EXPECT_FALSE(GkSavedGamesGPGS::GetBool("t", false));
  EXPECT_EQ(GkSavedGamesGPGS::GetDateTime("t"), GkSavedGamesGPGS::DEFAULT_DATETIME_VALUE);
  EXPECT_EQ(GkSavedGamesGPGS::GetString("missing"), "");
  EXPECT_EQ(GkSavedGamesGPGS::GetString("missing", "dflt"), "dflt");
}

TEST_F(GkSavedGamesTest, AFailedSaveKeepsTheLocalTableAndTriesAgainLater) {
  SignedInAndInitialised();
  CloudLoads(R"({"level":3})");
  GkSavedGamesGPGS::SetInt("level", 4, true);
  ASSERT_EQ(Sent().size(), 1u);
  // Clearing here makes the load count and the retry loop see just what the failed save brings
  // about.
  java->ClearCalls();
  CloudSaves(false);
  EXPECT_EQ(saves, std::vector<bool>{false});
  EXPECT_EQ(CountOf(GkSavedGamesGPGS::METHOD_LOAD), 0u) << "no reload over unsaved changes";
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("level", 0), 4);
  EXPECT_TRUE(GkSavedGamesGPGS::HasPendingChanges());

  // The retry goes out once its delay has passed on the unscaled clock.
  const int frames = static_cast<int>(GkSavedGamesGPGS::kRetrySeconds * 10.0f) + 5;
  // At 0.1 s a step, ten frames make a second: a delay of 5 s would give 55 frames, five of them
  // spare for rounding. The loop stops at the first send, so the size check below counts one
  // retry.
  for (int i = 0; i < frames && Sent().empty(); ++i) Step(0.1f);
  auto retried = Sent();
  ASSERT_EQ(retried.size(), 1u);
  EXPECT_EQ(retried[0], R"({"level":4})");
  CloudSaves(true);
  EXPECT_FALSE(GkSavedGamesGPGS::HasPendingChanges());
}

TEST_F(GkSavedGamesTest, AFailedSaveWithNothingPendingReloadsTheCloudsCopy) {
  SignedInAndInitialised();
  CloudLoads(R"({"level":3})");
  // Save sends even though no value changed. When it fails there is no local change to lose, so
  // the manager reads the cloud again and counts as not loaded until that answer arrives.
  GkSavedGamesGPGS::Save();
  java->ClearCalls();
  CloudSaves(false);
  EXPECT_EQ(CountOf(GkSavedGamesGPGS::METHOD_LOAD), 1u);
  EXPECT_FALSE(GkSavedGamesGPGS::IsLoaded());
}

TEST_F(GkSavedGamesTest, ALoadArrivingOverPendingChangesKeepsThemAndSavesTheMerge) {
  SignedInAndInitialised();
  // Set, delete and set again on one key: the last step must win, so an earlier deletion may not
  // remove the 60 during the merge.
  GkSavedGamesGPGS::SetInt("coins", 50, false);  // before the first load came back
  GkSavedGamesGPGS::DeleteKey("coins");
  GkSavedGamesGPGS::SetInt("coins", 60, false);
  // From here on Sent holds just the save that the load itself sets off.
  java->ClearCalls();
  CloudLoads(R"({"coins":10,"level":7,"old":true})");
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("coins", 0), 60);
  EXPECT_EQ(GkSavedGamesGPGS::GetInt("level", 0), 7);
  // The local 60 beats the cloud's 10, while level and old, known to the cloud alone, are taken
  // over.
  EXPECT_EQ(Sent(), std::vector<std::string>{R"({"coins":60,"level":7,"old":true})"});
}

TEST_F(GkSavedGamesTest, EmptyOrUnreadableLoadsEmptyTheTableAndReportFalse) {
  SignedInAndInitialised();
  // The text of 2 MiB of blanks ends in a valid empty object, so its size is the one reason to
  // refuse it.
  const std::string cases[] = {"",
                               "null",
                               "[1,2]",
                               R"({"a":)",
                               std::string(2 * 1024 * 1024, ' ') + "{}",
                               std::string(100, '[') + std::string(100, ']')};
  for (const std::string& answer : cases) {
    SCOPED_TRACE(answer.substr(0, 16));
    // Each round fills the table again, so that finding it empty afterwards is the work of the bad
    // answer.
    CloudLoads(R"({"x":1})");
    ASSERT_TRUE(GkSavedGamesGPGS::HasKey("x"));
    CloudLoads(answer);
    EXPECT_EQ(loads.back(), false);
    EXPECT_TRUE(GkSavedGamesGPGS::Table().empty());
    EXPECT_FALSE(GkSavedGamesGPGS::IsLoaded());
  }
  // An object, a list and a null are dropped one by one without failing the load, which leaves ok
  // as the single entry.
  CloudLoads(R"({"ok":1,"nested":{"a":1},"list":[1],"none":null})");
  EXPECT_EQ(loads.back(), true);
  EXPECT_EQ(GkSavedGamesGPGS::Table().size(), 1u) << "members that are no scalar are skipped";
  EXPECT_TRUE(log.Contains("members of the saved game are no bool, number or text"));
}

TEST_F(GkSavedGamesTest, DeletingSendsOnlyWhenSomethingWasThere) {
  SignedInAndInitialised();
  CloudLoads("{}");
  // Neither call finds anything to remove, so no save goes out.
  GkSavedGamesGPGS::DeleteKey("missing");
  GkSavedGamesGPGS::DeleteAll();
  EXPECT_TRUE(Sent().empty());
  GkSavedGamesGPGS::SetBool("a", true, false);
  // The set asked for no save, but the delete sends at once, and the emptied table goes out as an
  // empty object.
  GkSavedGamesGPGS::DeleteKey("a");
  EXPECT_EQ(Sent(), std::vector<std::string>{"{}"});
  GkSavedGamesGPGS::DeleteGameProgress();
  EXPECT_EQ(CountOf(GkSavedGamesGPGS::METHOD_DELETE), 1u);
  EXPECT_TRUE(log.Contains("Delete GameProgress"));
}

}  // namespace
