// Whole rounds in the game scene on real physics, played by the bot through the input
// system: a win, a loss and its one-frame check, the last shell breaking the pinata, coins
// falling after a loss, and two rounds on one level.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/shooter/shooter.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/uint_extension.h"
#include "game_fixture.h"

namespace game::e2e {
namespace {

using State = Arena::State;

class RoundTest : public GameTest {
 protected:
  RoundTest() {
    Game::OnRoundPaid().Subscribe([this](const PaidRound& p) { paid.push_back(p); });
  }
  [[nodiscard]] Pinata* CurrentPinata() const { return GetArena()->CurrentPinata(); }
  [[nodiscard]] ShooterBody* Body() const { return GetArena()->GetShooter()->Body(); }
  // Shells fly through the pinata while it is switched off.
  void SetPinataHittable(bool on) {
    if (Pinata* p = CurrentPinata()) p->GetComponent<engine::Collider2D>()->SetEnabled(on);
  }
  // Waits until the round's pinata hangs on its rope.
  void WaitForPinata() {
    ASSERT_TRUE(RunUntil([this] { return CurrentPinata() && CurrentPinata()->Joint()->Enabled(); }, 5));
  }

  std::vector<PaidRound> paid;
};

TEST_F(RoundTest, WonRoundEndsWithTheLastCoinThenPaysAndRaisesTheLevel) {
  ASSERT_EQ(Player::Level(), 0u);
  StartBot(/*closeMenu=*/false);
  engine::Ref<Pinata> pinata;
  long long breakFrame = -1, finishFrame = -1;
  bool done = RunUntil(
      [&] {
        Arena* a = GetArena();
        if (!pinata) pinata = a->CurrentPinata();
        if (breakFrame < 0 && pinata && pinata->IsBroken()) {
          breakFrame = engine::Time::FrameCount();
          EXPECT_EQ(a->GetState(), State::Win);
          EXPECT_GT(a->CoinsCount(), 0) << "hit and burst coins are in play";
          EXPECT_FALSE(Result()->GetGameObject()->ActiveSelf()) << "the round goes on while coins fall";
        }
        if (finishFrame < 0 && a->RoundsFinished() == 1) {
          finishFrame = engine::Time::FrameCount();
          EXPECT_EQ(a->CoinsCount(), 0) << "the round ends when the last coin is gone";
          EXPECT_TRUE(a->LastResult().Win);
          EXPECT_TRUE(Result()->GetGameObject()->ActiveSelf());
          EXPECT_EQ(Result()->TextCoins()->GetText(),
                    UintExtension::ToShortFormat(Player::GetResultCoins(a->LastResult().Coins)));
        }
        return !paid.empty();
      },
      60);
  ASSERT_TRUE(done);
  Step();  // the bot reports in the frame after the payout
  ASSERT_GE(breakFrame, 0);
  EXPECT_GT(finishFrame, breakFrame);
  EXPECT_FALSE(pinata) << "the broken pinata is removed once its burst is out";
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_TRUE(paid[0].won);
  EXPECT_GT(paid[0].coins, 0u);
  EXPECT_EQ(paid[0].payout, Player::GetResultCoins(paid[0].coins));
  EXPECT_EQ(Player::Coins(), paid[0].payout);
  EXPECT_EQ(Player::Level(), 1u);
  EXPECT_EQ(game->CurrentPhase(), Game::Phase::Menu);
  ASSERT_EQ(bot->RoundsPlayed(), 1);
  EXPECT_EQ(bot->Reports()[0].Payout, paid[0].payout);
}

TEST_F(RoundTest, FirstRoundOfALaunchShowsTheWholeAmmunitionBeforeTheFirstTap) {
  Step();
  Weapon* weapon = Body()->CurrentWeapon();
  ASSERT_NE(weapon, nullptr);
  ASSERT_GT(weapon->SizeMagazine(), 1u) << "the fault only shows with magazines of several shots";
  std::string full = std::to_string(Player::GetWeaponMaxAmmo() * weapon->SizeMagazine());
  EXPECT_EQ(GetArena()->GetUILevel()->TextAmmo()->GetText(), full);
  StepFrames(30);
  EXPECT_EQ(GetArena()->GetUILevel()->TextAmmo()->GetText(), full) << "nothing fired, nothing changed";
}

TEST_F(RoundTest, LostRoundIsDecidedOneFrameAfterTheLastShellLandsAndThePinataLeaves) {
  WaitForPinata();
  SetPinataHittable(false);
  long long outOfAmmoFrame = -1, lastLandingFrame = -1;
  // Subscribed after the arena: runs right after its counter handler.
  Shell::OnShellDestroy().Subscribe([&] {
    Arena* a = GetArena();
    if (a->GetState() == State::OutOfAmmo && a->ShellCount() == 0) lastLandingFrame = engine::Time::FrameCount();
  });
  StartBot();
  ASSERT_TRUE(RunUntil(
      [&] {
        if (outOfAmmoFrame < 0 && GetArena()->GetState() == State::OutOfAmmo)
          outOfAmmoFrame = engine::Time::FrameCount();
        return lastLandingFrame >= 0;
      },
      60));
  EXPECT_EQ(Body()->Ammo(), 0u);
  EXPECT_LE(outOfAmmoFrame, lastLandingFrame);
  EXPECT_EQ(GetArena()->GetState(), State::OutOfAmmo) << "not lost in the landing frame";
  EXPECT_EQ(GetArena()->RoundsFinished(), 0);
  EXPECT_EQ(Body()->Armed(), 0) << "taps stop firing when the check starts";

  Step();
  EXPECT_EQ(GetArena()->RoundsFinished(), 1) << "no coin in play: lost one frame later";
  EXPECT_FALSE(GetArena()->LastResult().Win);
  ASSERT_NE(CurrentPinata(), nullptr);
  EXPECT_TRUE(CurrentPinata()->IsLeaving());
  EXPECT_FALSE(CurrentPinata()->Joint()->Enabled()) << "released from the rope";
  ASSERT_TRUE(RunUntil([&] { return !CurrentPinata()->GetGameObject()->ActiveSelf(); }, 5))
      << "deactivated when it has risen away";

  ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 10));
  EXPECT_FALSE(paid[0].won);
  EXPECT_EQ(paid[0].payout, 0u);
  EXPECT_EQ(Player::Level(), 0u) << "a lost round replays its level";
}

// Long frames (a stall of a third of a second) while shells fly: no shell may pass through
// the bounds, so every one lands and the lost round still ends.
TEST_F(RoundTest, ShellsInFlightDuringLongFramesStillLandAndTheLostRoundEnds) {
  WaitForPinata();
  SetPinataHittable(false);
  StartBot();
  int stalls = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (GetArena()->ShellCount() > 0 && stalls < 40) {
          Step(1.0f / 3.0f);
          ++stalls;
        }
        return !paid.empty();
      },
      120))
      << GetArena()->ShellCount() << " shells never landed";
  EXPECT_GE(stalls, 10) << "the stalls must fall while shells fly";
  EXPECT_FALSE(paid[0].won);
  EXPECT_EQ(GetArena()->ShellCount(), 0);
}

// A damaged weapon template (no Weapon on it) leaves nothing to fire: the round is lost at
// once and the next one starts, instead of waiting forever for shells that never come.
TEST_F(RoundTest, AWeaponThatCannotFireLosesTheRoundInsteadOfStoppingTheGame) {
  WeaponConfig uzi = Arsenal::Get(TypeWeapon::Uzi);
  auto broken = std::make_shared<engine::Prefab>();
  engine::AssetDatabase::Put(uzi.Template, broken);
  WaitForPinata();
  Player::BuyWeapon(TypeWeapon::Uzi);
  Player::SelectWeapon(TypeWeapon::Uzi);
  StartBot();
  ASSERT_TRUE(RunUntil([&] { return paid.size() >= 2; }, 60)) << "the rounds stopped";
  EXPECT_FALSE(paid[0].won);
  EXPECT_FALSE(paid[1].won);
  EXPECT_TRUE(log.Contains("Shooter: Uzi has no weapon to fire; the round is lost"));
}

TEST_F(RoundTest, TheLastThrowBreakingThePinataWinsAlthoughAmmunitionRanOutFirst) {
  Player::BuyWeapon(TypeWeapon::Hummer);  // one throw breaks the first pinata
  Player::SelectWeapon(TypeWeapon::Hummer);
  WaitForPinata();
  SetPinataHittable(false);
  StartBot(false);
  ASSERT_TRUE(RunUntil([&] { return Body()->Ammo() == 1; }, 60));
  Half()->Lock(true);  // hold the last throw until the others have landed
  ASSERT_TRUE(RunUntil([&] { return GetArena()->ShellCount() == 0; }, 10));
  Half()->Lock(false);
  SetPinataHittable(true);
  bool sawOutOfAmmo = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        sawOutOfAmmo = sawOutOfAmmo || GetArena()->GetState() == State::OutOfAmmo;
        return GetArena()->GetState() == State::Win;
      },
      10));
  EXPECT_TRUE(sawOutOfAmmo) << "the last tap reported the ammunition spent before its throw hit";
  EXPECT_EQ(Body()->Ammo(), 0u);
  ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 20));
  EXPECT_TRUE(paid[0].won);
  EXPECT_EQ(Player::Level(), 1u);
}

TEST_F(RoundTest, CoinsStillFallingAfterALossAreCounted) {
  Player::SetLevel(LevelBeyondTheFreeWeapon());
  engine::LoadScene("scenes/game.json");
  game = Game::Current();
  StartBot(false);
  int coinsInPlayAtLoss = -1;
  std::uint32_t collectedAtLoss = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        Arena* a = GetArena();
        if (coinsInPlayAtLoss < 0 && a->GetState() == State::Lose) {
          coinsInPlayAtLoss = a->CoinsCount();
          collectedAtLoss = a->GetShooter()->Coins();
          EXPECT_EQ(a->RoundsFinished(), 0);
        }
        return a->RoundsFinished() == 1;
      },
      60));
  ASSERT_GT(coinsInPlayAtLoss, 0) << "the last hits left coins falling";
  EXPECT_EQ(GetArena()->CoinsCount(), 0) << "the lost round ended with the last of them";
  Arena::Result r = GetArena()->LastResult();
  EXPECT_FALSE(r.Win);
  EXPECT_EQ(r.Coins, GetArena()->GetShooter()->Coins());
  EXPECT_GT(r.Coins, collectedAtLoss) << "coins caught after the loss count";
  ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 10));
  EXPECT_EQ(paid[0].payout, Player::GetResultCoins(r.Coins));
  EXPECT_EQ(Player::Level(), LevelBeyondTheFreeWeapon());
}

TEST_F(RoundTest, TwoRoundsInARowOnOneLevelReplaceThePinataAndTheBackground) {
  WaitForPinata();
  SetPinataHittable(false);
  engine::Ref<Pinata> firstPinata = CurrentPinata();
  engine::Ref<engine::GameObject> firstBack = GetArena()->Back();
  ASSERT_TRUE(firstBack);
  std::string backName = firstBack->Name();
  StartBot();  // loses, collects, closes the menu
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsStarted() == 2; }, 90));
  Step();
  EXPECT_FALSE(firstPinata) << "the left pinata of the lost round is destroyed";
  EXPECT_FALSE(firstBack);
  ASSERT_NE(CurrentPinata(), nullptr);
  ASSERT_NE(GetArena()->Back(), nullptr);
  EXPECT_EQ(GetArena()->Back()->Name(), backName) << "the same level look again";
  EXPECT_EQ(Player::Level(), 0u);
  EXPECT_EQ(CurrentPinata()->Health(), CurrentPinata()->MaxHealth()) << "a fresh pinata";
  EXPECT_EQ(Body()->Ammo(), Player::GetWeaponMaxAmmo()) << "ammunition refilled";
}

// Copies made so far by every pool of the scene.
int PoolCopies() {
  int n = 0;
  for (auto* pool : foundation::PoolManager::Instance()->GetGameObject()->GetComponentsInChildren<foundation::ObjectPool>(true))
    n += pool->Copies();
  return n;
}

// The pools are reserved as a round starts from what its rules let out at once: a frame
// of play never clones a template, whatever the bot's aim makes of the round.
TEST_F(RoundTest, NoPoolMakesACopyInAFrameOfPlay) {
  StartBot();
  int playFrames = 0;
  for (int f = 0; f < 60 * 300 && bot->RoundsPlayed() < 3; ++f) {
    const bool before = game->CurrentPhase() == Game::Phase::Round;
    const int made = PoolCopies();
    Step();
    if (!before || game->CurrentPhase() != Game::Phase::Round) continue;
    ++playFrames;
    ASSERT_EQ(PoolCopies(), made) << "frame " << engine::Time::FrameCount() << ", level " << Player::Level();
  }
  ASSERT_EQ(bot->RoundsPlayed(), 3);
  EXPECT_GT(playFrames, 300);
}

// The first round's pools come with the scene, so the frame that builds that round (the
// first a player sees after the menu) clones nothing either.
TEST_F(RoundTest, TheFrameThatBuildsTheFirstRoundMakesNoCopy) {
  const int withTheScene = PoolCopies();
  EXPECT_GT(withTheScene, 0) << "nothing reserved with the scene";
  StartBot();
  for (int f = 0; f < 60 * 60 && game->CurrentPhase() != Game::Phase::Round; ++f) {
    const int made = PoolCopies();
    Step();
    ASSERT_EQ(PoolCopies(), made) << "frame " << engine::Time::FrameCount();
  }
  ASSERT_EQ(game->CurrentPhase(), Game::Phase::Round);
}

}  // namespace
}  // namespace game::e2e
