/*
 * Follows a vibration request from its kind to the Java call it ends in. A request passes the
 * player's stored switch, the check for None, the master switch in the settings and the preset
 * lookup, and stops without a call when one of them says no. The preset table is built on the
 * first lookup and then kept, so tests that change the settings do so before playing anything.
 */
#include "platform/vibration.h"

#include <gtest/gtest.h>

#include "desktop/recording_java.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkVibrationManager;
using platform::GkVibrationSettings;
using platform::VibrationType;

class VibrationTest : public pinata_testing::RuntimeTest {
 protected:
  // The java member is declared further down but already exists here, since members are
  // initialised before the constructor's body runs.
  VibrationTest() { platform::JavaBridge::Install(java); }
  // Gives the calls in the order they were made, as text with their arguments, so one comparison
  // covers count, order and values.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (auto& c : java->CallsTo(GkVibrationManager::METHOD_PLAY_VIBRATION)) out.push_back(c.Describe());
    return out;
  }
  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

struct PresetCase {
  VibrationType type;
  // Holds the method and its arguments; the test puts the class name in front.
  const char* javaCall;  // what reaches the Java method
};

class PresetResolution : public VibrationTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetResolution, ResolvedPresetReachesJava) {
  GkVibrationManager::PlayVibration(GetParam().type);
  EXPECT_EQ(Played(), std::vector<std::string>{std::string("com.gkcore.GkVibrationManager.GkVibrationManager.") +
                                               GetParam().javaCall});
}

// No name generator is passed, so GoogleTest numbers the cases from 0 to 5 in this order.
INSTANTIATE_TEST_SUITE_P(
    Defaults, PresetResolution,
    ::testing::Values(PresetCase{VibrationType::Pop, "GkVibrationManagerPlayVibration(15L, 10, true)"},
                      PresetCase{VibrationType::ImpactLight, "GkVibrationManagerPlayVibration(10L, 25, true)"},
                      PresetCase{VibrationType::ImpactHeavy, "GkVibrationManagerPlayVibration(35L, 200, false)"},
                      PresetCase{VibrationType::Failed, "GkVibrationManagerPlayVibration(150L, 70, false)"},
                      PresetCase{VibrationType::Cancel, "GkVibrationManagerPlayVibration(50L, 70, false)"},
                      PresetCase{VibrationType::Alert, "GkVibrationManagerPlayVibration(150L, 50, false)"}));

TEST_F(VibrationTest, EveryKindButNoneHasADefaultPreset) {
  auto& s = GkVibrationSettings::Instance();
  // A kind that gains a default preset changes this count, which then has to be raised with it.
  EXPECT_EQ(s.DefaultAndroidPresets().size(), 14u);
  EXPECT_EQ(s.GetAndroidVibrationPreset(VibrationType::None), nullptr);
}

TEST_F(VibrationTest, SwitchDefaultsToOnAndIsStoredUnderVibration) {
  EXPECT_TRUE(GkVibrationManager::IsVibrationEnabled());
  GkVibrationManager::SetIsVibrationEnabled(false);
  EXPECT_FALSE(GkVibrationManager::IsVibrationEnabled());
  // The read passes true as its default, so a false result must come from the stored value.
  EXPECT_FALSE(foundation::CustomPlayerPrefs::GetBool("Vibration", true));
}

TEST_F(VibrationTest, SwitchedOffReturnsBeforeTouchingTheSettings) {
  GkVibrationManager::SetIsVibrationEnabled(false);
  GkVibrationManager::PlayVibration(VibrationType::ImpactHeavy);
  EXPECT_TRUE(Played().empty());
  // TryModule only looks whether the settings exist. Going through Instance() could create them
  // and spoil the check.
  EXPECT_EQ(Rt().TryModule<foundation::SettingsSingletonState<GkVibrationSettings>>(), nullptr);
}

TEST_F(VibrationTest, NoneNeverLooksUpAPreset) {
  GkVibrationManager::PlayVibration(VibrationType::None);
  EXPECT_TRUE(Played().empty());
  // A count of zero shows that None is turned away before the table is built, not merely missing
  // from it.
  EXPECT_EQ(GkVibrationSettings::Instance().TableBuildCount(), 0);
}

TEST_F(VibrationTest, TableIsBuiltOnceOnFirstUse) {
  GkVibrationManager::PlayVibration(VibrationType::Pop);
  // A second, different kind needs its own preset but must find it in the table built for the
  // first.
  GkVibrationManager::PlayVibration(VibrationType::Selection);
  EXPECT_EQ(GkVibrationSettings::Instance().TableBuildCount(), 1);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(VibrationTest, MasterSwitchOffPlaysNothing) {
  // The stored switch is on by default, so the silence here comes from this field alone.
  GkVibrationSettings::Instance().isVibrationOn = false;
  GkVibrationManager::PlayVibration(VibrationType::Pop);
  EXPECT_TRUE(Played().empty());
}

TEST_F(VibrationTest, MissingDisabledAndDuplicatePresets) {
  auto& s = GkVibrationSettings::Instance();
  // The list is replaced before the first play, because a table already built would not pick it
  // up. The first of two presets for a kind counts, so Pop plays 20 and 30, not 99 and 99; the
  // final true marks Peek as disabled.
  s.vibrationSettingsList = {{VibrationType::Pop, 20, 30, true, false},
                             {VibrationType::Pop, 99, 99, false, false},
                             {VibrationType::Peek, 15, 10, true, true}};
  GkVibrationManager::PlayVibration(VibrationType::Pop);
  GkVibrationManager::PlayVibration(VibrationType::Peek);         // disabled
  GkVibrationManager::PlayVibration(VibrationType::ImpactHeavy);  // not in the list
  EXPECT_EQ(Played(),
            std::vector<std::string>{
                "com.gkcore.GkVibrationManager.GkVibrationManager.GkVibrationManagerPlayVibration(20L, 30, true)"});
  EXPECT_EQ(log.Count("a second preset for Pop"), 1);
}

TEST_F(VibrationTest, AvailabilityIsAlwaysFalse) {
  // Pop has a default preset and a Java bridge is installed, yet the answer is still false, so it
  // can't be used to decide whether to play.
  EXPECT_FALSE(GkVibrationManager::IsVibrationAvailable(VibrationType::Pop));
}

}  // namespace
