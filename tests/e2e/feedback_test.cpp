// Small feedback moments of a round: the level and the tap hint on the HUD until the first
// shot, the coin counter's pulse, and the result screen's headline for a win and a loss.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "foundation/localisation/lang.h"
#include "game/arena/pinata/pinata.h"
#include "game/progress/player.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game_fixture.h"

namespace game::e2e {
namespace {

// Shared access to the HUD and the translated words. Expected texts are looked up by key, so the
// tests do not depend on the language in use.
class FeedbackTest : public GameTest {
 protected:
  // Asks the arena each time instead of keeping a pointer, so a check made in a later round uses
  // the arena's current HUD.
  [[nodiscard]] UILevel* Hud() const { return GetArena()->GetUILevel(); }
  static const std::string& Word(const char* key) { return foundation::Lang::Instance().getWord(key); }
};

TEST_F(FeedbackTest, HudNamesTheLevelAndShowsTheTapHintUntilTheFirstShot) {
  StepFrames(30);
  ASSERT_NE(Hud()->TapHint(), nullptr);
  EXPECT_TRUE(Hud()->TapHint()->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(Hud()->TapHint()->GetText(), Word("TAP TO START"));
  EXPECT_EQ(Hud()->TextLevel()->GetText(), Word("LEVEL") + " 1");
  StepFrames(120);
  EXPECT_TRUE(Hud()->TapHint()->GetGameObject()->ActiveInHierarchy()) << "waits for the player";

  StartBot(false);
  ASSERT_TRUE(RunUntil([&] { return !Hud()->TapHint()->GetGameObject()->ActiveInHierarchy(); }, 10));
  // The ammo text must be a plain number for stoul. A value below ten times the weapon's maximum
  // shows that ammo has been used by the time the hint is gone.
  EXPECT_LT(std::stoul(Hud()->TextAmmo()->GetText()), Player::GetWeaponMaxAmmo() * 10u) << "gone with the first shot";
}

TEST_F(FeedbackTest, CoinCounterPulsesWhenCoinsArriveAndSettles) {
  StepFrames(5);
  engine::Transform* pill = Hud()->CoinsPill()->GetTransform();
  // Adding zero coins must leave the scale alone, which also gives a resting value of 1 to compare
  // with.
  Hud()->Coins(0);
  StepFrames(30);
  EXPECT_FLOAT_EQ(pill->LocalScale().x, 1.0f) << "no coins, no pulse";
  Hud()->Coins(12);
  // Seven frames land inside the pulse, while the pill is still enlarged; 30 more are enough for
  // it to return to 1.
  StepFrames(7);
  EXPECT_GT(pill->LocalScale().x, 1.1f);
  StepFrames(30);
  EXPECT_FLOAT_EQ(pill->LocalScale().x, 1.0f);
}

TEST_F(FeedbackTest, ResultHeadlineSaysWhetherTheLevelWasClearedOrThePinataGotAway) {
  StartBot(false);
  // Waits for the screen to accept input as well as for the round to end, since Collect is called
  // on it further down.
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 1 && Result()->InputEnabled(); }, 90));
  ASSERT_TRUE(GetArena()->LastResult().Win);
  ASSERT_NE(Result()->TextHeadline(), nullptr);
  EXPECT_TRUE(Result()->TextHeadline()->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(Result()->TextHeadline()->GetText(), Word("LEVEL CLEARED"));

  // The next round on a pinata the shells fly through: it gets away.
  Result()->Collect();
  ASSERT_TRUE(RunUntil([&] { return game->GetScenePlayer()->GetUIPlayerMenu()->InputEnabled(); }, 10));
  game->GetScenePlayer()->GetUIPlayerMenu()->OnClickClose();
  ASSERT_TRUE(RunUntil(
      [&] {
        // There may be no pinata between rounds, hence the null check. Waiting for an enabled
        // joint makes sure that the collider switched off below belongs to a pinata that is in
        // place for the second round.
        Pinata* p = GetArena()->CurrentPinata();
        return p && GetArena()->RoundsFinished() == 1 && p->Joint()->Enabled();
      },
      10));
  // Without a collider the shells cannot hit it, so the round has to end in a loss.
  GetArena()->CurrentPinata()->GetComponent<engine::Collider2D>()->SetEnabled(false);
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 2 && Result()->InputEnabled(); }, 90));
  ASSERT_FALSE(GetArena()->LastResult().Win);
  EXPECT_EQ(Result()->TextHeadline()->GetText(), Word("IT GOT AWAY"));
  EXPECT_EQ(Hud()->TextLevel()->GetText(), Word("LEVEL") + " 2") << "the second round was level 2";
}

}  // namespace
}  // namespace game::e2e
