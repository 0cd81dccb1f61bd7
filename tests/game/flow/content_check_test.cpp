// The start-up check over the shipped content, and over a copy of it with one file damaged
// at a time: the damage is found before play, in a message naming the file and the field.
#include "game/flow/content_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "game/flow/register_all.h"
#include "testing/runtime_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Throws nothing, or the error the check raised.
std::string CheckWith(const fs::path& assets) {
  // The component and asset types have to be known before the check loads content that names them.
  RegisterAllTypes();
  engine::RuntimeOptions o = pinata_testing::TestOptions();
  o.assetsDir = assets;
  // Each call has a runtime of its own, pointed at the given folder and ended on return.
  engine::Runtime rt(std::move(o));
  try {
    // Only a LoadError becomes a message. An exception of another type passes through and fails
    // the test.
    ValidateContent();
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  return {};
}

// Comparing with the empty string prints the error itself when the shipped content fails.
TEST(ShippedContent, PassesTheStartUpCheck) { EXPECT_EQ(CheckWith(PINATA_ASSETS_DIR), ""); }

// One way to damage one file. The name becomes the test's name, so it has to be unique and made of
// letters and digits.
struct DamageCase {
  const char* name;
  const char* file;                     // under assets/
  std::function<void(engine::Json&)> edit;  // none: the file is cut in the middle
  std::vector<const char*> told;        // fragments the message must hold
};

// Returns a reference into the given JSON, so an edit changes the template in place. Only the
// root's own components are searched, and the first of the type is taken.
engine::Json& ComponentOf(engine::Json& prefab, const char* type) {
  for (auto& c : prefab["root"]["components"])
    if (c["type"] == type) return c;
  // Throwing stops the case, where carrying on would leave the file undamaged and blame the check
  // for missing it.
  throw std::runtime_error(std::string("test template has no ") + type);
}

class DamagedContentTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  // The assets are copied once for the whole suite. Each case damages one file of the copy and
  // TearDown puts it back, so the cases do not depend on their order.
  static void SetUpTestSuite() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pinata-content-XXXXXX";
    copy = mkdtemp(pattern);
    fs::copy(PINATA_ASSETS_DIR, copy, fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // With an error code a failed clean-up does not throw.
    fs::remove_all(copy, ec);
  }
  void SetUp() override {
    target = copy / GetParam().file;
    // Binary mode keeps the bytes as they are, so that TearDown can restore the file exactly.
    std::ifstream in(target, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    original = ss.str();
  }
  // Runs after a failed assertion too, so one failing case does not leave its damage behind for
  // the next.
  void TearDown() override { std::ofstream(target, std::ios::binary | std::ios::trunc) << original; }

  static inline fs::path copy;
  fs::path target;
  std::string original;
};

TEST_P(DamagedContentTest, IsFoundBeforePlayNamingTheFileAndField) {
  // The damage used when a case has no edit: a JSON object loses its closing brace and can no
  // longer be parsed.
  std::string text = original.substr(0, original.size() / 2);
  if (GetParam().edit) {
    engine::Json j = engine::Json::parse(original);
    GetParam().edit(j);
    text = j.dump(2);
  }
  // The temporary stream is closed at the end of this statement, so the damaged text is on disk
  // before the check reads it.
  std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
  std::string message = CheckWith(copy);
  ASSERT_FALSE(message.empty()) << "the damage went unnoticed";
  // The whole message is printed for a missing fragment, since the fragment alone would not show
  // what was reported instead.
  for (const char* fragment : GetParam().told) EXPECT_NE(message.find(fragment), std::string::npos) << message;
}

// The edits use fixed positions, so the shipped files need at least two weapons and three level
// configs. The expected fragments name the same positions, as in 'configs[2].BackTemplate'.
INSTANTIATE_TEST_SUITE_P(
    Assets, DamagedContentTest,
    ::testing::Values(
        DamageCase{"PlayerConfigCut", "Resources/Game/PlayerConfig.json", nullptr, {"PlayerConfig.json", "bad JSON"}},
        DamageCase{"PlayerConfigSpeedZero", "Resources/Game/PlayerConfig.json",
                   [](engine::Json& j) { j["Speed"] = 0; }, {"PlayerConfig", "'Speed'"}},
        DamageCase{"PlayerConfigSpeedAsText", "Resources/Game/PlayerConfig.json",
                   [](engine::Json& j) { j["Speed"] = "fast"; }, {"PlayerConfig.json", "Speed"}},
        DamageCase{"ArsenalEmpty", "Resources/Game/Arsenal.json",
                   [](engine::Json& j) { j["weapons"] = engine::Json::array(); }, {"Arsenal.json", "'weapons'"}},
        DamageCase{"ArsenalWithoutAFreeWeapon", "Resources/Game/Arsenal.json",
                   [](engine::Json& j) {
                     // The rule concerns the list as a whole: with each price at 100 no weapon is
                     // left at 0, so the message names 'weapons' and not one entry.
                     for (auto& w : j["weapons"]) w["Price"] = 100;
                   },
                   {"Arsenal.json", "'weapons'", "Price 0"}},
        DamageCase{"AmmoBaseZero", "Resources/Game/Arsenal.json",
                   [](engine::Json& j) { j["weapons"][0]["AmmoBase"] = 0; }, {"Arsenal.json", "'weapons[0].AmmoBase'"}},
        DamageCase{"UnknownWeaponType", "Resources/Game/Arsenal.json",
                   [](engine::Json& j) { j["weapons"][1]["Type"] = 42; }, {"Arsenal", "weapons[1].Type"}},
        DamageCase{"MissingWeaponTemplate", "Resources/Game/Arsenal.json",
                   [](engine::Json& j) { j["weapons"][0]["Template"] = "prefabs/weapons/gone.json"; },
                   {"Arsenal.json", "'weapons[0].Template'", "prefabs/weapons/gone.json"}},
        DamageCase{"WeaponTemplateCut", "prefabs/weapons/pistol.json", nullptr, {"pistol.json"}},
        DamageCase{"WeaponWithoutItsComponent", "prefabs/weapons/pistol.json",
                   [](engine::Json& j) { ComponentOf(j, "Weapon")["type"] = "SpriteRenderer"; },
                   {"prefabs/weapons/pistol.json", "no Weapon"}},
        DamageCase{"EmptyMagazine", "prefabs/weapons/pistol.json",
                   [](engine::Json& j) { ComponentOf(j, "Weapon")["sizeMagazine"] = 0; },
                   {"prefabs/weapons/pistol.json", "'sizeMagazine'"}},
        DamageCase{"ShellTemplateCut", "prefabs/shells/pistol_bullet.json", nullptr, {"pistol_bullet.json"}},
        DamageCase{"PinataTemplateCut", "prefabs/pinatas/pinata_donkey.json", nullptr, {"pinata_donkey.json"}},
        DamageCase{"PinataWithoutItsComponent", "prefabs/pinatas/pinata_donkey.json",
                   [](engine::Json& j) { ComponentOf(j, "Pinata")["type"] = "SpriteRenderer"; },
                   {"prefabs/pinatas/pinata_donkey.json", "no Pinata"}},
        DamageCase{"CoinTemplateCut", "prefabs/coins/coin.json", nullptr, {"coin.json"}},
        DamageCase{"CoinRadiusAsText", "prefabs/coins/coin.json",
                   [](engine::Json& j) { ComponentOf(j, "CircleCollider2D")["radius"] = "big"; },
                   {"coin.json", "radius"}},
        DamageCase{"NoLevelLooks", "Resources/Game/Levels.json",
                   [](engine::Json& j) { j["configs"] = engine::Json::array(); }, {"Levels", "'configs'"}},
        DamageCase{"MissingBackground", "Resources/Game/Levels.json",
                   [](engine::Json& j) { j["configs"][2]["BackTemplate"] = "prefabs/levels/gone.json"; },
                   {"Levels.json", "'configs[2].BackTemplate'", "gone.json"}},
        DamageCase{"EffectTemplateCut", "prefabs/effects/confetti_burst.json", nullptr, {"confetti_burst.json"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
