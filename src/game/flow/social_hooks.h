// The game's use of the social services: it activates play services, signs the player in
// at start, reports the level reached to a leaderboard, unlocks achievements from the
// player's progress and mirrors the player record into the saved game.
//   scene: Game { ..., SocialHooks { SocialDebugPage } }
// It only listens (the round's payout event, the player record's events) and never changes
// play: every report goes out after the game has done its own work, and answers that fail
// are tried again at the next chance. Level numbers count from 1 as the player sees them
// (record level 0 is level 1). Achievements: a pinata broken (a won round, or any level
// above the first), a weapon bought (one with a price), the configured level reached, and
// every weapon owned. The mirror is the record's JSON under "PlayerData", saved at once
// when it changed, at most once per frame; it is never read back into the record (this
// device's record stays the player's progress).
// Does not do: restore progress from the cloud, or show anything (the debug page does).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/object.h"

namespace game {

struct PaidRound;

class SocialHooks final : public engine::Behaviour {
  PINATA_TYPE(SocialHooks)
 public:
  std::string leaderboardId = "best_level";
  std::string firstBreakAchievement = "first_break";
  std::string firstWeaponAchievement = "first_weapon";
  std::string levelAchievement = "level_10";
  std::uint32_t achievementLevel = 10;  // as the player counts levels
  std::string allWeaponsAchievement = "all_weapons";
  std::string savedGameKey = "PlayerData";

  [[nodiscard]] static SocialHooks* Current();
  [[nodiscard]] bool SignedIn() const { return signedIn; }
  // Signs in (again); on success reports, unlocks and opens the saved game.
  void SignIn();
  // Signs out; reports stop until the next sign-in.
  void SignOut();
  // Writes the record into the saved game now when it changed (and it is open); with
  // `saveUnchanged` it is sent even when it did not.
  void MirrorRecord(bool saveUnchanged = false);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void OnSignedIn();
  void OnRoundPaid(const PaidRound& round);
  void CheckProgress();
  void Unlock(const std::string& id);
  void ReportLevel();

  bool signedIn = false;
  bool signingIn = false;
  bool mirrorPending = false;
  bool progressPending = false;
  std::uint32_t reportedLevel = 0;  // the best level the board has accepted this run
  std::set<std::string> unlocked;   // reported (or being reported) this run
  std::uint64_t roundToken = 0;
  std::uint64_t coinsToken = 0;
  std::uint64_t weaponToken = 0;
  std::uint64_t loadToken = 0;
};

}  // namespace game
