// Saving that stops working in play: the whole game on a data folder that cannot be
// written, then can again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/prefs/preference_storage.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "game/flow/register_all.h"
#include "game/progress/player.h"
#include "game/screens/ui_save_notice.h"
#include "testing/runtime_fixture.h"

namespace game::e2e {
namespace {

namespace fs = std::filesystem;

// A plain file stands where the data folder belongs, so saving fails and the notice shows while
// new coins are added. Once that file is deleted, a later retry succeeds, the notice goes and the
// coins are found on disk.
TEST(SaveNoticeTest, ShowsWhileProgressCannotBeSavedAndSavesEverythingOnceItCan) {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/pinata-notice-XXXXXX";
  fs::path root = mkdtemp(pattern);
  fs::path dataDir = root / "data";
  { std::ofstream(dataDir) << "a file where the data folder should be"; }
  {
    RegisterAllTypes();
    engine::RuntimeOptions o = pinata_testing::TestOptions();
    o.dataDir = dataDir;
    engine::Runtime rt(std::move(o));
    engine::UseNullRendering(rt, 1080, 1920);
    engine::HeadlessHost host(rt);
    host.Start();
    engine::LoadScene("scenes/game.json");
    engine::GameObject* noticeObject = engine::FindObjectByName("SaveNotice");
    ASSERT_NE(noticeObject, nullptr);
    auto* notice = noticeObject->GetComponent<UISaveNotice>();
    ASSERT_NE(notice, nullptr);
    host.RunFrames(30);
    EXPECT_TRUE(notice->Showing());
    Player::AddCoins(40);
    host.RunFrames(300);  // five seconds of retries
    EXPECT_TRUE(notice->Showing());

    fs::remove(dataDir);
    // One whole retry interval at 60 frames a second plus 5 spare frames, so a retry falls inside
    // the wait wherever its timer stood.
    host.RunFrames(static_cast<int>(UISaveNotice::RETRY_SECONDS * 60) + 5);
    EXPECT_FALSE(notice->Showing());
    // A separate storage reads the file itself, so the running game's values in memory cannot
    // satisfy the check.
    engine::PreferenceStorage reader(dataDir / engine::PreferenceStorage::kFileName);
    const std::string* record = reader.TryGetString(Player::DATA_KEY);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->find(R"("Coins":40)"), std::string::npos) << *record;
  }
  // The runtime ended with the block above, so nothing it writes on shutdown can recreate the
  // folder.
  fs::remove_all(root);
}

}  // namespace
}  // namespace game::e2e
