/*
 * Checks the order in which FindAssetsDir tries the places that may hold the game's assets, and
 * what it reports when it finds none. Each test builds its own scratch tree, where Holding makes a
 * folder that qualifies and Empty makes one that does not. All inputs, including the executable
 * path and the data directory list, are passed as arguments, so the tests do not depend on the
 * machine's own environment.
 */
#include "engine/core/asset_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch tree with the places the game may be found, each holding the assets or not.
class AssetLocatorTest : public ::testing::Test {
 protected:
  // The test's name is part of the path, so tests of this fixture do not share a tree.
  fs::path root = fs::temp_directory_path() /
                  ("asset_locator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, so the marker file is written and closed before the folder is
  // returned.
  fs::path Holding(const std::string& rel) {
    fs::path dir = root / rel;
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / engine::kAssetsMarker) << "{}";
    return dir;
  }
  fs::path Empty(const std::string& rel) {
    fs::create_directories(root / rel);
    return root / rel;
  }
};

TEST_F(AssetLocatorTest, TheFirstPlaceThatHoldsTheAssetsWinsInTheDocumentedOrder) {
  // Only the path of the executable matters here; no such file is created.
  fs::path exe = root / "opt/game/bin/pinata-pop";
  fs::path source = Holding("src/assets");
  std::string xdg = (root / "xdg1").string() + ":relative/ignored:" + (root / "xdg2").string();

  // Only the source tree: a build tree.
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, source);
  // Beside the executable beats the source tree; a relocated install beats both.
  fs::path beside = Holding("opt/game/bin/assets");
  // Places are added from the weakest to the strongest, so each check shows the newest one winning
  // over all that already exist.
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, beside);
  fs::path relocated = Holding("opt/game/share/pinata-pop");
  // With both present, the folder beside the executable still wins over the share folder; that one
  // is chosen only once the other is removed.
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, beside);
  fs::remove_all(beside);
  // Path equality compares the text, so the result must not contain a step such as "bin/..".
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, relocated);
  // The install prefix (games folder too) beats the executable's neighbourhood.
  fs::path games = Holding("prefix/share/games/pinata-pop");
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, games);
  // The data directories come first, in their order.
  fs::path second = Holding("xdg2/pinata-pop");
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, second);
  fs::path first = Holding("xdg1/pinata-pop");
  EXPECT_EQ(engine::FindAssetsDir({}, root / "prefix", source, exe, xdg.c_str()).dir, first);
  // The command line beats everything.
  fs::path chosen = Holding("chosen");
  EXPECT_EQ(engine::FindAssetsDir(chosen, root / "prefix", source, exe, xdg.c_str()).dir, chosen);
}

TEST_F(AssetLocatorTest, NoneFoundNamesEveryPlaceLookedAt) {
  fs::path exe = root / "bin/pinata-pop";
  std::string xdg = (root / "data").string();
  // Nothing was created under the root, so every place fails and all of them must appear in the
  // description.
  engine::AssetSearch s = engine::FindAssetsDir({}, root / "prefix", root / "src", exe, xdg.c_str());
  EXPECT_TRUE(s.dir.empty());
  std::string text = s.Describe();
  for (const fs::path& p :
       {root / "data/pinata-pop", root / "prefix/share/pinata-pop", root / "prefix/share/games/pinata-pop",
        root / "bin/assets", root / "share/pinata-pop", root / "src"})
    EXPECT_NE(text.find(p.string()), std::string::npos) << p;
}

TEST_F(AssetLocatorTest, AChosenFolderWithoutTheAssetsIsAnErrorNotAFallThrough) {
  fs::path source = Holding("src/assets");
  // The source folder does hold the assets, so a search that went on past the chosen folder would
  // find it and fail the test.
  engine::AssetSearch s = engine::FindAssetsDir(Empty("typo"), {}, source, {}, nullptr);
  EXPECT_TRUE(s.dir.empty());
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(s.looked.size(), 1u);
  EXPECT_EQ(s.looked[0], root / "typo");
}

}  // namespace
