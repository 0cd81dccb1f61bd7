// The round's state machine on a real arena: pinata and background from level templates,
// counters fed by the coin and shell events, the one-frame loss check.
#include "game/arena/arena.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio.h"
#include "engine/core/prefab.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "foundation/register.h"
#include "game/arena/coins/coin.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/register.h"
#include "game/arena/weapons/shell.h"
#include "game/progress/configs.h"
#include "game/progress/register.h"
#include "game/screens/framework/framework.h"
#include "game/screens/register.h"
#include "game/screens/ui_level.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"
#include "tween/register.h"

namespace game {
namespace {

using State = Arena::State;

class ArenaTest : public pinata_testing::RuntimeTest {
 protected:
  ArenaTest() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimTypes();
    engine::RegisterUiTypes();
    foundation::RegisterFoundationTypes();
    tween::RegisterTweenTypes();
    platform::RegisterPlatformTypes();
    RegisterProgressTypes();
    RegisterScreenTypes();
    RegisterArenaTypes();
    // Two level looks of our own, so the rounds below do not follow the shipped balance.
    engine::Json levelsJson = engine::Json::parse(R"({
      "configs": [
        {"BackTemplate": "prefabs/levels/back_party_night.json", "PinataTemplate": "prefabs/pinatas/pinata_donkey.json"},
        {"BackTemplate": "prefabs/levels/back_sunset.json", "PinataTemplate": "prefabs/pinatas/pinata_star.json"}
      ],
      "coinsBase": 20, "coinsUpgrate": 1, "finishSpawn": 1.0,
      "HealthFirstLevel": 40, "HealthSecondLevel": 70, "HealthUpgradePowLevel": 1.12
    })");
    auto levels = std::make_shared<Levels>();
    engine::RefContext ctx;
    engine::FieldVisitor read(engine::FieldVisitor::Mode::Read, levelsJson, &ctx, "test levels");
    levels->Fields(read);
    engine::AssetDatabase::Put("Resources/Game/Levels.json", levels);

    auto tree = engine::BuildObjectTree(engine::Json::parse(R"({
      "name": "Arena",
      "components": [{"type": "Arena", "anchor": {"path": "Anchor"}, "placePinata": {"path": "Place"}}],
      "children": [
        {"name": "Anchor", "position": [0, 5.6], "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
        {"name": "Place", "position": [0, 2.7]}
      ]
    })"),
                                        "test arena");
    arena = engine::GameObject::AdoptIntoScene(std::move(tree), Rt().GetScene(), nullptr)->GetComponent<Arena>();
    arena->Init(nullptr);
  }

  void Play() {
    arena->Play([this](Arena::Result r) {
      ++finished;
      result = r;
    });
    StepFrames(90);  // the pinata drops into place and hangs on its rope
  }
  static void ShellSpawn() { Shell::OnShellSpawn().Raise(); }
  static void ShellLands() { Shell::OnShellDestroy().Raise(); }
  static void CoinSpawn() { Coin::OnCoinSpawn().Raise(); }
  static void CoinGone() { Coin::OnCoinDestroy().Raise(); }

  Arena* arena = nullptr;
  int finished = 0;
  std::optional<Arena::Result> result;
};

TEST_F(ArenaTest, CreatedWithTheCurrentLevelsBackgroundAndPlayHangsItsPinataOnTheAnchor) {
  ASSERT_NE(arena->Back(), nullptr);
  EXPECT_EQ(arena->Back()->GetTransform()->Parent(), arena->GetTransform());
  Play();
  Pinata* pinata = arena->CurrentPinata();
  ASSERT_NE(pinata, nullptr);
  EXPECT_EQ(pinata->MaxHealth(), 40u);
  EXPECT_EQ(arena->GetState(), State::Playing);
  EXPECT_EQ(arena->RoundsStarted(), 1);
}

TEST_F(ArenaTest, TwoRoundsOnOneLevelReplaceThePinataAndTheBackground) {
  Play();
  engine::Ref<Pinata> first = arena->CurrentPinata();
  engine::Ref<engine::GameObject> firstBack = arena->Back();
  ASSERT_TRUE(first && firstBack);
  Play();
  EXPECT_FALSE(first) << "the previous pinata is destroyed";
  EXPECT_FALSE(firstBack) << "the previous background is destroyed";
  ASSERT_NE(arena->CurrentPinata(), nullptr);
  ASSERT_NE(arena->Back(), nullptr);
  EXPECT_EQ(arena->Back()->GetTransform()->Parent(), arena->GetTransform());
}

TEST_F(ArenaTest, LossWaitsOneFrameAfterTheLastShellThenThePinataLeavesAndTheRoundEnds) {
  Play();
  ShellSpawn();
  arena->OnOutOfAmmo();
  EXPECT_EQ(arena->GetState(), State::OutOfAmmo);
  ShellLands();
  EXPECT_EQ(arena->GetState(), State::OutOfAmmo) << "the loss is checked a frame later";
  EXPECT_EQ(finished, 0);
  Step();
  EXPECT_EQ(finished, 1) << "no coin in play: finished as lost at once";
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->Win);
  EXPECT_EQ(arena->GetState(), State::Playing);
  ASSERT_NE(arena->CurrentPinata(), nullptr);
  EXPECT_TRUE(arena->CurrentPinata()->IsLeaving());
}

// The pinata's hit handler and the shell's landing run in one contact dispatch, in either
// order; the last shell of the last magazine may break the pinata.
class LastShellTest : public ArenaTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LastShellTest, BreakingThePinataWithTheLastShellWins) {
  bool breakFirst = GetParam();
  Play();
  ShellSpawn();
  arena->OnOutOfAmmo();  // came with the tap, before the shell arrived
  CoinSpawn();           // the hit's coins
  if (breakFirst) arena->OnBreakPinata();
  ShellLands();
  if (!breakFirst) arena->OnBreakPinata();
  EXPECT_EQ(arena->GetState(), State::Win);
  Step();
  EXPECT_EQ(arena->GetState(), State::Win) << "the loss check found the break and did nothing";
  EXPECT_FALSE(arena->CurrentPinata()->IsLeaving());
  EXPECT_EQ(finished, 0) << "a coin is still in play";
  CoinGone();
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->Win);
  EXPECT_EQ(arena->GetState(), State::Playing);
}

INSTANTIATE_TEST_SUITE_P(Orders, LastShellTest, ::testing::Bool());

TEST_F(ArenaTest, LostRoundWithCoinsStillFallingEndsWhenTheLastOneIsGone) {
  Play();
  for (int i = 0; i < 3; ++i) CoinSpawn();
  ShellSpawn();
  arena->OnOutOfAmmo();
  ShellLands();
  Step();
  EXPECT_EQ(arena->GetState(), State::Lose);
  CoinGone();
  CoinGone();
  StepFrames(5);
  EXPECT_EQ(finished, 0);
  CoinGone();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(result->Win);
}

TEST_F(ArenaTest, ShellCountTouchingZeroInsideTheLastMagazineLosesUnlessItBreaksThatFrame) {
  Play();
  ShellSpawn();  // first shell of the last magazine
  arena->OnOutOfAmmo();
  ShellLands();  // lands before the second shell leaves (slow fire rate)
  Step();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(result->Win);
  ShellSpawn();  // the rest of the magazine still flies and lands
  ShellLands();
  arena->OnBreakPinata();  // a late shell breaks the leaving pinata: this round is over
  StepFrames(3);
  EXPECT_EQ(finished, 1) << "one result per round";
  EXPECT_EQ(arena->RoundsFinished(), 1);
  EXPECT_EQ(arena->GetState(), State::Playing) << "the next round does not start won";
}

TEST_F(ArenaTest, OutOfAmmunitionAfterTheBreakIsIgnored) {
  Play();
  CoinSpawn();
  arena->OnBreakPinata();
  arena->OnOutOfAmmo();
  EXPECT_EQ(arena->GetState(), State::Win);
}

TEST_F(ArenaTest, BreakWithNoCoinInPlayStillEndsTheRound) {
  Play();
  arena->OnBreakPinata();  // a pinata whose hit and burst pay nothing
  EXPECT_EQ(finished, 0);
  Step();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(result->Win);
}

TEST_F(ArenaTest, CountersFollowTheEventsAcrossRounds) {
  Play();
  ShellSpawn();
  ShellSpawn();
  CoinSpawn();
  arena->OnBreakPinata();
  ShellLands();
  CoinGone();  // round won; one shell is still flying
  ASSERT_EQ(finished, 1);
  Play();
  EXPECT_EQ(arena->ShellCount(), 1);
  ShellSpawn();
  arena->OnOutOfAmmo();
  ShellLands();  // the old shell
  Step();
  EXPECT_EQ(finished, 1) << "a shell of this round is still in flight";
  ShellLands();
  Step();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(result->Win);
}

}  // namespace
}  // namespace game
