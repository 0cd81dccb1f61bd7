#include "desktop/device_stand_ins.h"

#include <gtest/gtest.h>

#include "platform/device_managers.h"
#include "platform/privacy.h"
#include "testing/runtime_fixture.h"

namespace {

using desktop::DesktopDeviceServices;

struct LocaleCase {
  const char* locale;
  const char* territory;
};
class Locales : public ::testing::TestWithParam<LocaleCase> {};
TEST_P(Locales, TerritoryIsTheCountryPart) {
  EXPECT_EQ(desktop::TerritoryOfLocale(GetParam().locale), GetParam().territory);
}
// The territory is the part after the underscore, up to a dot if there is one, and is given in
// capitals: "en_us" becomes "US". It must be exactly two letters, so "en_USA" and "en_1X" give an
// empty text, as do locales without a country.
INSTANTIATE_TEST_SUITE_P(Cases, Locales,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "DE"}, LocaleCase{"en_us", "US"},
                                           LocaleCase{"zh_CN.GB18030@x", "CN"}, LocaleCase{"C", ""},
                                           LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                           LocaleCase{"en_", ""}, LocaleCase{"en_1X", ""},
                                           LocaleCase{"en_USA", ""}));

TEST(Eea, MembersAndNeighbours) {
  EXPECT_TRUE(desktop::IsEeaCountry("DE"));
  // Norway is in the EEA without being in the EU, so a list of EU members alone would fail here.
  EXPECT_TRUE(desktop::IsEeaCountry("NO"));
  EXPECT_FALSE(desktop::IsEeaCountry("CH"));
  EXPECT_FALSE(desktop::IsEeaCountry("GB"));
  EXPECT_FALSE(desktop::IsEeaCountry("BY"));
}

class DeviceStandInTest : public pinata_testing::RuntimeTest {};

TEST_F(DeviceStandInTest, MemoryWarningOnceEachTimeAvailableMemoryFallsUnderTheThreshold) {
  EXPECT_EQ(desktop::MemAvailableKiB("MemTotal: 100 kB\nMemAvailable:   2048 kB\n"), 2048);
  // The name must match as a whole; finding "MemAvailable:" inside a longer one would wrongly give
  // 5.
  EXPECT_EQ(desktop::MemAvailableKiB("MemTotal: 100 kB\nXMemAvailable: 5 kB\n"), std::nullopt);
  EXPECT_EQ(desktop::MemAvailableKiB("garbage"), std::nullopt);
  desktop::MemoryWatcher w;
  w.thresholdKiB = 1000;
  std::string text;
  // The reader captures the text by reference, so each round of the loop below changes what the
  // next check sees.
  w.readMeminfo = [&] { return text; };
  int warnings = 0;
  platform::GkMemoryWarningManager::RegisterMemoryWarning([&] { ++warnings; });
  // With the threshold at 1000, 900 warns and 800 stays silent because memory is already low. 1200
  // arms the watcher again, and 700 warns a second time. "bad" has no readable number and adds no
  // warning.
  for (const char* avail : {"5000", "900", "800", "1200", "700", "bad"}) {
    text = std::string("MemAvailable: ") + avail + " kB\n";
    w.CheckNow();
  }
  EXPECT_EQ(warnings, 2);  // at 900 and again at 700 after recovering to 1200
}

TEST_F(DeviceStandInTest, PressedButtonOfTheMessageBoxComesBackInTheNextFrame) {
  auto device = DesktopDeviceServices::Install();
  std::vector<std::string> seenButtons;
  // The function stands for the box and returns the index of the pressed button: 1 is the second,
  // "Drop".
  device->SetMessageBox([&](const std::string&, const std::string&, const std::vector<std::string>& b) {
    seenButtons = b;
    return 1;
  });
  std::vector<std::string> ran;
  platform::GkSystemPopupManager::ShowPopUpWithTwoButtons("Title", "Text", "Keep", "Drop", [&] { ran.push_back("keep"); },
                                                          [&] { ran.push_back("drop"); }, false);
  EXPECT_EQ(seenButtons, (std::vector<std::string>{"Keep", "Drop"}));
  // The box has already been answered, but its callback must wait for the next frame and not run
  // inside the call that opened it.
  EXPECT_TRUE(ran.empty());
  Step();
  EXPECT_EQ(ran, std::vector<std::string>{"drop"});
  EXPECT_EQ(platform::GkSystemPopupManager::PendingCallbacks(), 1u);  // the other button's, unpressed
  // Without a display the box closes unpressed: nothing runs.
  device->SetMessageBox([](auto&, auto&, auto&) { return -1; });
  platform::GkSystemPopupManager::ShowPopUp("T", "M", "OK", [&] { ran.push_back("ok"); });
  Step();
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DeviceStandInTest, SharedPictureIsWrittenAsPngUnderTheDataFolder) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/pinata-share-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::filesystem::path dir = tmpl;
  {
    // A second runtime, with the new folder as its data folder, keeps the written picture out of
    // the fixture's own. The inner scope ends that runtime before the folder is removed.
    auto opts = pinata_testing::TestOptions();
    opts.dataDir = dir;
    engine::Runtime rt(std::move(opts));
    auto device = DesktopDeviceServices::Install();
    engine::Texture tex(engine::Image::Filled(3, 2, engine::Color32{255, 0, 0, 255}));
    platform::GkSystemSharingManager::Share("Look", &tex, "https://pinatapop.example");
    EXPECT_EQ(device->LastSharedText(), "Look https://pinatapop.example");
    ASSERT_FALSE(device->LastSharedPicture().empty());
    // Reading the file back proves that it is a picture with the texture's width, not just that a
    // path was recorded.
    auto back = engine::LoadImageFile(device->LastSharedPicture());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    // Raw bytes that do not match the size are shared without a picture.
    platform::GkSystemSharingManager::Share("Bytes", std::vector<std::uint8_t>(5, 0), 3, 2, "");
    // Five bytes cannot fill six pixels even at one byte each. The path of the earlier picture
    // must be cleared too, or it would seem to belong to this share.
    EXPECT_TRUE(device->LastSharedPicture().empty());
    EXPECT_TRUE(log.Contains("do not match 3 x 2"));
  }
  std::filesystem::remove_all(dir);
}

struct EeaCase {
  desktop::EeaAnswer answer;
  bool expected;
};
class EeaStandIn : public pinata_testing::RuntimeTest, public ::testing::WithParamInterface<EeaCase> {};

TEST_P(EeaStandIn, AnswersFromTheSettingWithinTheTimeLimit) {
  auto java = std::make_shared<desktop::DesktopJava>();
  desktop::EeaStandIn::Attach(*java, {GetParam().answer, 5.0f});  // asks for more than the limit allows
  platform::JavaBridge::Install(java);
  std::optional<bool> got;
  platform::GkEeaLocationManager::RequestIsEeaLocation([&](bool r) { got = r; });
  // The request only starts the question; nothing counts as received until frames have run.
  EXPECT_FALSE(platform::GkEeaLocationManager::IsLocationReceived());
  // The default limit is 2 s; frames of 0.25 s: answered by 2.5 s at the latest (the hand-off
  // and the scheduler each take a frame).
  for (int i = 0; i < 10 && !got; ++i) Step(0.25f);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, GetParam().expected);
  EXPECT_TRUE(platform::GkEeaLocationManager::IsLocationReceived());
  // The manager keeps the answer, so later queries agree with what the callback was given.
  EXPECT_EQ(platform::GkEeaLocationManager::IsLocationInEeaOrUnknown(), GetParam().expected);
}

// Unknown is reported as true, the same as Yes: a player whose location is not known is treated as
// being in the EEA.
INSTANTIATE_TEST_SUITE_P(Settings, EeaStandIn,
                         ::testing::Values(EeaCase{desktop::EeaAnswer::Yes, true}, EeaCase{desktop::EeaAnswer::No, false},
                                           EeaCase{desktop::EeaAnswer::Unknown, true}));

}  // namespace
