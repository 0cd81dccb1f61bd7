/*
 * Checks how the player record is created, loaded, repaired, changed and saved. The record is
 * loaded by the first call that needs it, so a test puts its arsenal and stored text in place
 * before it touches the player, then compares the text in the preference store with what the
 * player reports. The tests up to the settings work through the runtime's own store. The later
 * ones give the runtime a temporary directory and read the file back through a second store
 * object, which tells a change held in memory from one that has been committed.
 */
#include "game/progress/player.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/prefs/preference_storage.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/register.h"
#include "progress_fixture.h"

namespace game {
namespace {

using foundation::CustomPlayerPrefs;
using testing::ProgressTest;

// Compared as whole text, so member order and spacing count as well as values. Weapon types are
// stored by number; 6 is the pistol.
constexpr const char* kFreshText =
    R"({"Level":0,"Coins":0,"SpeedLevel":0,"OfflineRewardLevel":0,"BonusCoinsLevel":0,"CurrentWeapon":6,)"
    R"("WeaponProgress":[{"Type":6,"Buy":true,"DamageLevel":0,"AmmoLevel":0}]})";

// Reads the store directly and does not load the record, so a test must call the player first if
// it expects a fresh record here.
std::string Stored() { return CustomPlayerPrefs::GetString(Player::DATA_KEY); }

TEST_F(ProgressTest, FreshInstallationWithTheShippedArsenalStoresTheExactRecord) {
  EXPECT_EQ(Player::Coins(), 0u);
  EXPECT_EQ(Stored(), kFreshText);
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
}

// Only weapons with price 0 get an entry, in the order of the arsenal. Ak, at 10 coins, gets none,
// and Saw is selected because it is the last free one.
TEST_F(ProgressTest, FreshInstallationOwnsEveryFreeWeaponAndSelectsTheLastOne) {
  PutArsenal(R"([{"Type":"Uzi","Price":0},{"Type":"Ak","Price":10},{"Type":"Saw","Price":0}])");
  int weaponEvents = 0;
  Player::OnChangeWeapon().Subscribe([&] { ++weaponEvents; });  // loads the record first
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Saw);
  ASSERT_EQ(Player::ProgressWeapons().size(), 2u);
  EXPECT_EQ(Player::ProgressWeapons()[0], (WeaponProgress{TypeWeapon::Uzi, true, 0, 0}));
  EXPECT_EQ(Player::ProgressWeapons()[1], (WeaponProgress{TypeWeapon::Saw, true, 0, 0}));
  EXPECT_EQ(weaponEvents, 0);
}

// Ak is selected only because its number is 0; it is not in this arsenal and not owned. With no
// key written, the store still looks like a fresh installation.
TEST_F(ProgressTest, WithoutAFreeWeaponTheFirstTypeStaysSelectedAndNothingIsWritten) {
  PutArsenal(R"([{"Type":"Uzi","Price":5}])");
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Ak);
  EXPECT_FALSE(CustomPlayerPrefs::HasKey(Player::DATA_KEY));
}

// Members may come in any order, an unknown one such as "Future" is skipped, and a missing one
// such as DamageLevel reads as 0. The balance is the largest 32-bit value, which a signed read
// would lose. Since loading writes nothing, the text keeps even the unknown member.
TEST_F(ProgressTest, StoredRecordLoadsInAnyOrderAndIsNotRewrittenByLoading) {
  const std::string text =
      R"({"WeaponProgress":[{"AmmoLevel":2,"Type":9,"Buy":true}],"Coins":4294967295,"Future":[1],"CurrentWeapon":9,"Level":12})";
  CustomPlayerPrefs::SetString(Player::DATA_KEY, text, false);
  int weaponEvents = 0;
  Player::OnChangeWeapon().Subscribe([&] { ++weaponEvents; });
  EXPECT_EQ(Player::Level(), 12u);
  EXPECT_EQ(Player::Coins(), 4294967295u);
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Shotgun);
  EXPECT_EQ(Player::GetProgress(TypeWeapon::Shotgun), (WeaponProgress{TypeWeapon::Shotgun, true, 0, 2}));
  EXPECT_EQ(weaponEvents, 0);
  EXPECT_EQ(Stored(), text);
}

TEST_F(ProgressTest, WeaponEventOnlyForAChangeCoinsEventOnEveryWrite) {
  PutSmallArsenal();
  int weaponEvents = 0, coinEvents = 0;
  std::string storedAtEvent;
  Player::OnChangeWeapon().Subscribe([&] {
    ++weaponEvents;
    storedAtEvent = Stored();
  });
  Player::OnChangeCoins().Subscribe([&] { ++coinEvents; });

  Player::SetCurrentWeapon(TypeWeapon::Pistol);
  Player::SelectWeapon(TypeWeapon::Pistol);
  EXPECT_EQ(weaponEvents, 0);
  // Ak costs 500 and has not been bought, yet it can be selected: ownership is not checked here,
  // only when a record is loaded.
  Player::SelectWeapon(TypeWeapon::Ak);
  EXPECT_EQ(weaponEvents, 1);
  EXPECT_NE(storedAtEvent.find(R"("CurrentWeapon":0)"), std::string::npos) << "raised after the write";

  // Neither call alters the balance, and both raise the coins event. The speed, bonus coins and
  // offline reward setters below raise it too, which makes five; levels, weapon purchases and
  // weapon upgrades do not.
  Player::SetCoins(Player::Coins());
  Player::AddCoins(0);
  EXPECT_EQ(coinEvents, 2);
  Player::BuySpeedUpgrade();
  Player::SetBonusCoinsLevel(4);
  Player::SetOfflineRewardLevel(1);
  EXPECT_EQ(coinEvents, 5);
  Player::UpLevel();
  Player::BuyWeapon(TypeWeapon::Ak);
  Player::BuyDamageUpgrade(TypeWeapon::Ak);
  EXPECT_EQ(coinEvents, 5);
  EXPECT_EQ(weaponEvents, 1);
}

// A refused removal returns false without a write or an event, so the caller can rely on the
// result alone. Removing exactly the balance is allowed and leaves 0. The 50 coins are added
// before subscribing, so their event is not counted.
TEST_F(ProgressTest, RemovingMoreCoinsThanOwnedChangesNothing) {
  PutSmallArsenal();
  Player::AddCoins(50);
  int coinEvents = 0;
  Player::OnChangeCoins().Subscribe([&] { ++coinEvents; });
  const std::string before = Stored();
  EXPECT_FALSE(Player::TryRemoveCoins(51));
  EXPECT_EQ(Player::Coins(), 50u);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(coinEvents, 0);
  EXPECT_TRUE(Player::TryRemoveCoins(50));
  EXPECT_EQ(Player::Coins(), 0u);
  EXPECT_EQ(coinEvents, 1);
}

// Every counter here stays at 4294967295 instead of wrapping to 0, which would wipe out a balance
// or a level.
TEST_F(ProgressTest, BalanceAndLevelsStopAtTheMaximum) {
  PutSmallArsenal();
  constexpr std::uint32_t kMax = 4294967295u;
  Player::SetCoins(kMax - 10);
  Player::AddCoins(100);
  EXPECT_EQ(Player::Coins(), kMax);
  Player::SetLevel(kMax);
  Player::UpLevel();
  EXPECT_EQ(Player::Level(), kMax);
  Player::SetSpeedLevel(kMax);
  Player::BuySpeedUpgrade();
  EXPECT_EQ(Player::SpeedLevel(), kMax);
  // This is a copy, so the edits reach the player only through SetProgressWeapons.
  auto list = Player::ProgressWeapons();
  list[0].AmmoLevel = kMax;
  list[0].DamageLevel = kMax;
  Player::SetProgressWeapons(list);
  Player::BuyAmmoUpgrade(list[0].Type);
  Player::BuyDamageUpgrade(list[0].Type);
  EXPECT_EQ(Player::GetProgress(list[0].Type).AmmoLevel, kMax);
  EXPECT_EQ(Player::GetProgress(list[0].Type).DamageLevel, kMax);
  EXPECT_EQ(Player::DoublePayout(2147483648u), kMax);
  EXPECT_EQ(Player::DoublePayout(21u), 42u);
}

// Asking for a weapon without an entry adds one in memory, not bought and at level 0, but a read
// does not write to the store. The entry is stored when something else, here UpLevel, writes the
// record.
TEST_F(ProgressTest, NewProgressEntryGoesOutWithTheNextWrite) {
  PutSmallArsenal();
  (void)Player::Level();
  // Taken after the first load, so that the writing of the fresh record is not mistaken for a
  // write by GetProgress.
  const std::string before = Stored();
  EXPECT_FALSE(Player::GetProgress(TypeWeapon::Katana).Buy);
  EXPECT_EQ(Stored(), before);
  Player::UpLevel();
  EXPECT_NE(Stored().find(R"({"Type":4,"Buy":false,"DamageLevel":0,"AmmoLevel":0})"), std::string::npos);
}

struct UnreadableCase {
  const char* name;
  const char* text;
};

class UnreadableRecordTest : public ProgressTest, public ::testing::WithParamInterface<UnreadableCase> {};

// One bad member rejects the whole record: text where a number belongs, or a negative number for
// the unsigned coins, is handled like broken JSON. The original text goes to the backup key
// unchanged, and play goes on with a fresh record.
TEST_P(UnreadableRecordTest, IsKeptAsideAndLoggedBeforeAFreshRecordReplacesIt) {
  PutSmallArsenal();
  CustomPlayerPrefs::SetString(Player::DATA_KEY, GetParam().text, false);
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
  EXPECT_EQ(CustomPlayerPrefs::GetString(Player::UNREADABLE_KEY), GetParam().text);
  EXPECT_TRUE(log.Contains("Player: the stored record could not be read; it is kept under 'PlayerData.unreadable'"));
  EXPECT_NE(Stored().find(R"("CurrentWeapon":6)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableRecordTest,
                         ::testing::Values(UnreadableCase{"NotJson", "{\"Coins\":12"},
                                           UnreadableCase{"WrongMemberType", R"({"Coins":"lots"})"},
                                           UnreadableCase{"NegativeCoins", R"({"Coins":-5})"},
                                           UnreadableCase{"NotAnObject", "[]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the backup key is taken, the next text goes under the same key with ".2" added, so both
// survive.
TEST_F(ProgressTest, AnEarlierBackupIsNeverOverwritten) {
  PutSmallArsenal();
  CustomPlayerPrefs::SetString(Player::UNREADABLE_KEY, "older", false);
  CustomPlayerPrefs::SetString(Player::DATA_KEY, "newer{", false);
  (void)Player::Coins();
  EXPECT_EQ(CustomPlayerPrefs::GetString(Player::UNREADABLE_KEY), "older");
  EXPECT_EQ(CustomPlayerPrefs::GetString(std::string(Player::UNREADABLE_KEY) + ".2"), "newer{");
}

// A selection the rounds cannot use: kept aside and repaired, the rest of the record kept.
struct SelectionCase {
  const char* name;
  const char* text;
  // The weapon expected to be selected, and owned, after the repair.
  TypeWeapon selected;
};

class UnusableSelectionTest : public ProgressTest, public ::testing::WithParamInterface<SelectionCase> {};

// These records parse, so only the selection is replaced and the 77 coins stay. An owned weapon is
// preferred, even one that costs coins: a record that owns just Ak selects Ak. If nothing is
// owned, the free pistol is granted and selected.
TEST_P(UnusableSelectionTest, IsRepairedOnLoadAndTheOriginalKept) {
  PutSmallArsenal();  // Ak costs 500, Pistol is free
  CustomPlayerPrefs::SetString(Player::DATA_KEY, GetParam().text, false);
  EXPECT_EQ(Player::CurrentWeapon(), GetParam().selected);
  EXPECT_TRUE(Player::GetProgress(GetParam().selected).Buy);
  EXPECT_EQ(Player::Coins(), 77u);
  EXPECT_EQ(CustomPlayerPrefs::GetString(Player::UNREADABLE_KEY), GetParam().text);
  EXPECT_EQ(log.Count("Player: the stored record selected weapon"), 1);
  // The repair must be in the store and committed, not just in memory, or the next start would
  // meet the same bad selection and make another backup.
  auto stored = CustomPlayerPrefs::GetObjectValue<Player::Data>(Player::DATA_KEY);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, Player::GetData());
  EXPECT_FALSE(engine::PreferenceStorage::Current().HasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Records, UnusableSelectionTest,
    ::testing::Values(
        SelectionCase{"UnknownWeapon", R"({"Coins":77,"CurrentWeapon":42,"WeaponProgress":[{"Type":6,"Buy":true}]})",
                      TypeWeapon::Pistol},
        SelectionCase{"NotOwned",
                      R"({"Coins":77,"CurrentWeapon":0,"WeaponProgress":[{"Type":0,"Buy":false},{"Type":6,"Buy":true}]})",
                      TypeWeapon::Pistol},
        SelectionCase{"OnlyABoughtWeaponOwned", R"({"Coins":77,"CurrentWeapon":9,"WeaponProgress":[{"Type":0,"Buy":true}]})",
                      TypeWeapon::Ak},
        SelectionCase{"NothingOwned", R"({"Coins":77,"CurrentWeapon":0})", TypeWeapon::Pistol}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, SettingsDefaultToOnAndShareTheirKeys) {
  EXPECT_TRUE(Settings::IsSoundEnable());
  EXPECT_TRUE(Settings::IsVibrationEnable());
  Settings::SetIsVibrationEnable(false);
  EXPECT_FALSE(Settings::IsVibrationEnable());
  // The default of 7 would show up if the key were missing, so 0 proves that the switch is stored
  // as an integer under this name.
  EXPECT_EQ(CustomPlayerPrefs::GetInt("Vibration", 7), 0);
  // The sound setting was already read as on above, so seeing the new value means it is read from
  // the store again on each call.
  CustomPlayerPrefs::SetBool("Sound", false, false);  // another owner of the key
  EXPECT_FALSE(Settings::IsSoundEnable());
}

// ---- what reaches the disk at once ---------------------------------------------------

class PlayerOnDiskTest : public ::testing::Test {
 protected:
  PlayerOnDiskTest() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/pinata-player-XXXXXX";
    dir = mkdtemp(pattern);
    RegisterProgressTypes();
    Start();
  }
  ~PlayerOnDiskTest() override {
    // The runtime goes first, because its exit still saves into the directory that is removed
    // next.
    rt.reset();
    std::filesystem::remove_all(dir);
  }
  void Start() {
    // The old runtime must save and let go of the file before a new one opens it. Assigning the
    // new pointer alone would build the second while the first still lived.
    rt.reset();
    engine::RuntimeOptions o = pinata_testing::TestOptions();
    o.dataDir = dir;
    rt = std::make_unique<engine::Runtime>(std::move(o));
  }
  // Opens the file with a store of its own, so it sees committed data only. A missing key gives an
  // empty string.
  std::string OnDisk() const {
    engine::PreferenceStorage s(dir / engine::PreferenceStorage::kFileName);
    const std::string* t = s.TryGetString(Player::DATA_KEY);
    return t ? *t : std::string();
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(PlayerOnDiskTest, AFreshRecordGoesOutInOneCommit) {
  (void)Player::Level();
  EXPECT_EQ(engine::PreferenceStorage::Current().Commits(), 1u) << "a commit before the whole record is written "
                                                                    "can leave a weapon selected but not owned";
  EXPECT_EQ(OnDisk(), kFreshText);
}

// The level and the coins must land in the same save; otherwise a stop between two saves could pay
// a round without counting its level. A round passed with false adds its coins and leaves the
// level at 1.
TEST_F(PlayerOnDiskTest, ARoundsPayoutAndItsLevelUpAreOnDiskTogether) {
  (void)Player::Level();
  Player::PayRound(120, true);
  EXPECT_NE(OnDisk().find(R"({"Level":1,"Coins":120,)"), std::string::npos) << OnDisk();
  Player::PayRound(30, false);
  EXPECT_NE(OnDisk().find(R"({"Level":1,"Coins":150,)"), std::string::npos) << OnDisk();
}

// Another kind of entry under the record's key, as another program or an old build may
// leave it: the store reads it as no text, and it must not be written over unkept.
struct ForeignRowCase {
  const char* name;
  const char* sqlValue;  // an SQL literal
  int kind;              // the store's kind number on disk: 0 int, 1 float, 2 text
  std::string kept;      // what the backup key holds afterwards
};

class ForeignRecordRowTest : public PlayerOnDiskTest, public ::testing::WithParamInterface<ForeignRowCase> {};

TEST_P(ForeignRecordRowTest, IsKeptUnderTheBackupKeyBeforeAFreshRecord) {
  // Closes the runtime so that the file can be prepared from outside, without its exit save coming
  // later.
  rt.reset();
  std::filesystem::path file = dir / engine::PreferenceStorage::kFileName;
  {
    // The store creates the file and its prefs table, which the raw INSERT below needs. The block
    // closes it before SQLite opens the same file.
    engine::PreferenceStorage s(file);
    s.SetInt("Sound", 1);
    ASSERT_TRUE(s.Save());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The row is written in SQL because the test needs pairs of kind and value that do not match,
  // such as text under the integer kind.
  std::string sql = "INSERT INTO prefs(key, kind, value) VALUES('PlayerData', " + std::to_string(GetParam().kind) +
                    ", " + GetParam().sqlValue + ")";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Start();

  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
  EXPECT_EQ(OnDisk(), kFreshText);
  engine::PreferenceStorage reader(file);
  const std::string* kept = reader.TryGetString(Player::UNREADABLE_KEY);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, GetParam().kept);
}

// Numbers are kept as their text, floats with six decimals. The blob holds a zero byte, so its
// expected string is built with an explicit length of 3; without it the text would end after the
// brace.
INSTANTIATE_TEST_SUITE_P(Rows, ForeignRecordRowTest,
                         ::testing::Values(ForeignRowCase{"Integer", "12345", 0, "12345"},
                                           ForeignRowCase{"Float", "2.5", 1, "2.500000"},
                                           ForeignRowCase{"Blob", "X'7B00FF'", 2, std::string("{\0\xff", 3)},
                                           ForeignRowCase{"TextUnderTheIntKind", "'{\"Coins\":9}'", 0, "{\"Coins\":9}"},
                                           ForeignRowCase{"UnknownKind", "'{}'", 7, "{}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// UpLevel and SelectWeapon change the record without committing it. The next coin change saves the
// whole record, so the level and the selection reach the disk along with the 25 coins.
TEST_F(PlayerOnDiskTest, CoinsAndPurchasesAreSavedAtOnceLevelsWithTheNextSave) {
  (void)Player::Level();
  EXPECT_EQ(OnDisk(), kFreshText) << "a fresh record is on disk whole, with its selected weapon";
  Player::UpLevel();
  Player::SelectWeapon(TypeWeapon::Uzi);
  EXPECT_EQ(OnDisk(), kFreshText);
  Player::AddCoins(25);
  EXPECT_NE(OnDisk().find(R"({"Level":1,"Coins":25,)"), std::string::npos);
  EXPECT_NE(OnDisk().find(R"("CurrentWeapon":10)"), std::string::npos);
  Player::UpLevel();
  // Uzi was selected but never bought, so this load repairs the selection; the level and the coins
  // are kept.
  Start();  // a normal exit saves the level too
  EXPECT_EQ(Player::Level(), 2u);
  EXPECT_EQ(Player::Coins(), 25u);
}

}  // namespace
}  // namespace game
