// The "Social" page of the debug overlay: sign in and out, the leaderboard (top 10 or
// centred on the player, by period), the achievements with their states, and the saved
// game (save the record now, load the cloud's copy, delete it).
//   scene: SocialHooks { SocialDebugPage }   // reads the board id from the hooks
// The page draws only while the overlay shows. Loads run through the engine's social
// interface and the play-services managers, so the page shows what the game would get.
// Does not do: edit values (the overlay has no text entry), or report anything itself
// beyond what its buttons say.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/social/social.h"
#include "platform/social/gk_leaderboard_gpgs.h"

namespace game {

class SocialDebugPage final : public engine::Behaviour {
  PINATA_TYPE(SocialDebugPage)
 public:
  static constexpr const char* WINDOW_TITLE = "Social";

  // The buttons' actions.
  void LoadBoard(platform::GkLeaderboardType type, std::uint32_t rows);
  void LoadAchievements();
  void SetTimeScope(engine::TimeScope value) { scope = value; }

  // What the page shows under each heading (one text per line).
  [[nodiscard]] std::string StatusLine() const;
  [[nodiscard]] const std::vector<std::string>& BoardLines() const { return boardLines; }
  [[nodiscard]] const std::vector<std::string>& AchievementLines() const { return achievementLines; }
  [[nodiscard]] std::vector<std::string> SavedGameLines() const;

  void OnGUI() override;

 private:
  void DrawBoard();
  void DrawAchievements();
  void DrawSavedGame();

  engine::TimeScope scope = engine::TimeScope::AllTime;
  std::shared_ptr<platform::GkLeaderboardGPGS> board;  // the load in flight or shown
  std::vector<std::string> boardLines;
  std::vector<std::string> achievementLines;
};

}  // namespace game
