/*
 * Checks how the managers reach Java through the bridge: class lookup, results, popup arguments
 * and the forwarding of visibility changes. The fixture installs a RecordingJava, so a test calls
 * a manager and then reads the recorded calls or the lookup count. Popup cases run from one table,
 * where the button list goes in and the label array and callback slots come out. One test runs
 * with no recorder of its own and expects default answers.
 */
#include <gtest/gtest.h>

#include "desktop/recording_java.h"
#include "platform/gk_activity.h"
#include "platform/gk_android_callback.h"
#include "platform/vibration.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::RecordingJava;
using platform::ButtonIndex;
using platform::GkActivity;
using platform::GkAndroidButtonOnPopup;

constexpr const char* kActivityClass = "com.gkcore.GkActivity.GkActivity";

class GkBridgeTest : public pinata_testing::RuntimeTest {
 protected:
  // The member below is already built when this body runs, so the bridge gets a live recorder.
  GkBridgeTest() { platform::JavaBridge::Install(java); }
  std::shared_ptr<RecordingJava> java = std::make_shared<RecordingJava>();
};

TEST_F(GkBridgeTest, EachManagerLooksUpItsOwnClassOnce) {
  GkActivity::ShowToast("a");
  GkActivity::SetDebugEnable(true);
  platform::GkVibrationManager::PlayVibration(platform::VibrationType::Pop);
  platform::GkVibrationManager::PlayVibration(platform::VibrationType::Pop);
  // Two calls on this class and two on the vibration class cost one lookup each, so the class
  // found first is kept for later calls.
  EXPECT_EQ(java->LookupCount(kActivityClass), 1);
  EXPECT_EQ(java->LookupCount("com.gkcore.GkVibrationManager.GkVibrationManager"), 1);
  auto calls = java->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Describe(), "com.gkcore.GkActivity.GkActivity.GkActivityShowToast(\"a\")");
  EXPECT_EQ(calls[1].Describe(), "com.gkcore.GkActivity.GkActivity.GkActivitySetDebugEnable(true)");
}

TEST_F(GkBridgeTest, BoolResultComesFromJava) {
  // No answer is set yet, and a bool call without one reads as false.
  EXPECT_FALSE(GkActivity::IsNeedUpdate());
  java->Answer("GkActivityIsNeedToUpdate", true);
  EXPECT_TRUE(GkActivity::IsNeedUpdate());
  // An answer of another type is not taken for a bool.
  java->Answer("GkActivityIsNeedToUpdate", std::string("true"));
  EXPECT_FALSE(GkActivity::IsNeedUpdate());
}

TEST_F(GkBridgeTest, MissingClassSkipsCallsWithOneWarning) {
  // With no class added the recorder finds whatever is asked for; once one is added, the classes
  // not added are missing.
  java->AddClass("com.gkcore.Other.Other");
  EXPECT_FALSE(GkActivity::IsNeedUpdate());
  GkActivity::ShowToast("x");
  EXPECT_TRUE(java->CallsTo("GkActivityShowToast").empty());
  // Two calls were made but one warning and one lookup are expected, so a failed lookup is
  // remembered and not tried again.
  EXPECT_EQ(log.Count("no Java class com.gkcore.GkActivity.GkActivity"), 1);
  EXPECT_EQ(java->LookupCount(kActivityClass), 1);
}

TEST(GkBridgeNoBridge, CallsAnswerDefaults) {
  engine::Runtime rt(pinata_testing::TestOptions());
  EXPECT_FALSE(GkActivity::IsNeedUpdate());
  // There is nothing to compare here; the test passes if the call returns without a crash.
  GkActivity::ShowToast("nobody listens");
}

struct PopupCase {
  const char* name;
  // The index is a plain int so that a case can also hold values that name no slot, such as 3 and
  // -1.
  std::vector<std::pair<int, const char*>> buttons;  // index, label
  const char* labels;                                // as the String[3] is described
  const char* callbacks;                             // "P" proxy / "-" null, per slot
  const char* clickedOnPositive;                     // label whose callback the Positive slot runs
};

class PopupArguments : public GkBridgeTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupArguments, SlotsFollowTheButtonIndexes) {
  const PopupCase& c = GetParam();
  std::string clicked;
  std::vector<GkAndroidButtonOnPopup> buttons;
  for (auto& [index, label] : c.buttons) {
    // The label is copied into the callback, while the result is captured by reference and must
    // outlive the click below.
    std::string l = label;
    buttons.push_back({label, [&clicked, l] { clicked = l; }, static_cast<ButtonIndex>(index)});
  }
  GkActivity::ShowPopup("T", "M", true, buttons, false);

  auto calls = java->CallsTo("GkActivityShowPopup");
  ASSERT_EQ(calls.size(), 1u);
  const auto& a = calls[0].args;
  // The eight arguments are title, message, a flag, the label array, three callback slots and a
  // last flag.
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(platform::DescribeJava(a[0]), "\"T\"");
  EXPECT_EQ(platform::DescribeJava(a[1]), "\"M\"");
  EXPECT_EQ(platform::DescribeJava(a[2]), "true");
  EXPECT_EQ(platform::DescribeJava(a[3]), c.labels);
  std::string slots;
  for (int i = 4; i < 7; ++i) {
    // A slot without a button holds no proxy, so get_if gives null and the slot is written as "-".
    // Buttons 0 and 2 alone give "P-P".
    auto* p = std::get_if<platform::JavaProxyPtr>(&a[static_cast<std::size_t>(i)]);
    slots += p ? "P" : "-";
    if (p) {
      EXPECT_EQ((*p)->JavaInterface(), "com.gkcore.GkActivity.IGkCoreCallback");
    }
  }
  EXPECT_EQ(slots, c.callbacks);
  EXPECT_EQ(platform::DescribeJava(a[7]), "false");
  EXPECT_TRUE(log.Contains("ShowPopup T: M"));

  // A click arrives on Java's thread; delay -1 runs it there at once.
  if (auto* p = std::get_if<platform::JavaProxyPtr>(&a[4])) {
    EXPECT_TRUE((*p)->Invoke("OnCallback", {}));
    EXPECT_EQ(clicked, c.clickedOnPositive);
  }
}

// The index picks the slot, not the place in the list. In the third case "First" and "Second" both
// have index 0, so the later one replaces both label and callback, and a click runs "Second". In
// the last case 3 and -1 fit no slot and are dropped, which leaves only "No" in the middle.
INSTANTIATE_TEST_SUITE_P(Cases, PopupArguments,
                         ::testing::Values(PopupCase{"PositiveAndNeutral",
                                                     {{0, "Yes"}, {2, "Later"}},
                                                     "String[3]{\"Yes\", null, \"Later\"}",
                                                     "P-P",
                                                     "Yes"},
                                           PopupCase{"NoButtons", {}, "String[3]{null, null, null}", "---", ""},
                                           PopupCase{"LaterButtonOfAnIndexWins",
                                                     {{0, "First"}, {1, "No"}, {0, "Second"}},
                                                     "String[3]{\"Second\", \"No\", null}",
                                                     "PP-",
                                                     "Second"},
                                           PopupCase{"OtherIndexesAreSkipped",
                                                     {{3, "Odd"}, {-1, "Neg"}, {1, "No"}},
                                                     "String[3]{null, \"No\", null}",
                                                     "-P-",
                                                     ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GkBridgeTest, VisibilityRegisterForwardsOnceEvenIfInitialisedTwice) {
  platform::GkApplicationStateRegister::Initialize();
  // If the second call subscribed again, each change below would arrive twice and the list would
  // hold four values.
  platform::GkApplicationStateRegister::Initialize();
  std::vector<bool> seen;
  platform::GkApplicationStateRegister::OnApplicationEnteredBackground().Subscribe([&](bool v) { seen.push_back(v); });
  GkActivity::OnChangeVisibleState().Raise(false);
  GkActivity::OnChangeVisibleState().Raise(true);
  // The values arrive unchanged and in order; the register does not invert the flag.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
