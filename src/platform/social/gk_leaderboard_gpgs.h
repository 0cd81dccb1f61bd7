// Play-services leaderboards: scores as the Java half reports them, scores and boards of the
// engine's social interface, and the decoding of score answers.
//   auto board = GkSocialGPGS::Instance()->CreateLeaderboard();  // type and period from the config
//   board->SetId("best_level");
//   board->LoadScores([board](bool ok) { if (ok) Show(board->scores(), board->localUserScore()); });
// A page load (type Top or Centered) asks Java twice: the page, then the player's own
// entry; it reports true only when both came back with scores. A board must be owned by a
// std::shared_ptr (CreateLeaderboard does that) so that answers can find it.
// Answers are outside input: a text over the size or depth limits, or one that is not a
// score (list), decodes to an empty list with a log line.
// Does not do: user filters, ranges or user scopes (they fail as not implemented).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/fields.h"
#include "engine/social/social.h"

namespace platform {

enum class GkLeaderboardType : std::int32_t { CurrentPlayer = 0, Centered = 1, Top = 2 };
enum class GkLeaderboardTimeSpan : std::int32_t { Daily = 0, Weekly = 1, AllTime = 2 };

// The engine's period one to one; anything else (larger or negative) is AllTime.
[[nodiscard]] GkLeaderboardTimeSpan ToTimeSpan(engine::TimeScope scope);

// Defaults for new boards and for loads by id.
struct GkLeaderboardConfig {
  GkLeaderboardType leaderboardType = GkLeaderboardType::CurrentPlayer;
  engine::TimeScope timeScope = engine::TimeScope::AllTime;
  std::int32_t rowCount = 25;
};

// One score as the Java half writes it (members by name; absent ones keep these values).
struct GkNativeScore {
  std::int64_t score = 0;
  std::int64_t timestampMillis = 0;  // since 1970-01-01 00:00 UTC
  std::string displayScore;
  std::string playerId;
  std::int64_t rank = 0;

  [[nodiscard]] engine::DateTime Date() const;
  [[nodiscard]] std::string ToString() const;
  // False when a member has another kind.
  [[nodiscard]] static bool FromJson(const engine::Json& json, GkNativeScore& out);
};

class GkScoreGPGS final : public engine::IScore {
 public:
  GkScoreGPGS() = default;
  GkScoreGPGS(const GkNativeScore& native, std::string leaderboardId);

  // Reports its own value to its own board.
  void ReportScore(std::function<void(bool)> callback) override;
  [[nodiscard]] std::string leaderboardID() const override { return boardId; }
  void SetLeaderboardID(std::string value) override { boardId = std::move(value); }
  [[nodiscard]] std::int64_t value() const override { return scoreValue; }
  void SetValue(std::int64_t value) override { scoreValue = value; }
  [[nodiscard]] engine::DateTime date() const override { return scoreDate; }
  [[nodiscard]] std::string formattedValue() const override { return formatted; }
  [[nodiscard]] std::string userID() const override { return user; }
  // The native 64-bit rank, held inside the 32-bit range.
  [[nodiscard]] std::int32_t rank() const override { return scoreRank; }

 private:
  std::string boardId;
  std::int64_t scoreValue = 0;
  engine::DateTime scoreDate{};
  std::string formatted;
  std::string user;
  std::int32_t scoreRank = 0;
};

// A score answer: no list for an empty text; for CurrentPlayer one score object, for the
// other types a list of them; an empty list for anything that does not decode (logged).
[[nodiscard]] std::optional<engine::ScoreList> DecodeScoreAnswer(const std::string& text, GkLeaderboardType type,
                                                                 const std::string& leaderboardId);

class GkLeaderboardGPGS final : public engine::ILeaderboard, public std::enable_shared_from_this<GkLeaderboardGPGS> {
 public:
  GkLeaderboardType LeaderboardType = GkLeaderboardType::CurrentPlayer;

  void SetUserFilter(std::vector<std::string> userIDs) override;
  // Loads what LeaderboardType says; for page types then the player's own entry.
  void LoadScores(std::function<void(bool)> callback) override;
  // The player's own entry for the board's period; true only when the board already holds
  // a page and the answer has a score.
  void LoadLocalUserScore(std::function<void(bool)> callback);

  [[nodiscard]] bool loading() const override { return isLoading; }
  [[nodiscard]] std::string id() const override { return boardId; }
  void SetId(std::string value) override { boardId = std::move(value); }
  [[nodiscard]] engine::UserScope userScope() const override;
  void SetUserScope(engine::UserScope value) override;
  [[nodiscard]] engine::Range range() const override;
  void SetRange(engine::Range value) override;
  [[nodiscard]] engine::TimeScope timeScope() const override { return scope; }
  void SetTimeScope(engine::TimeScope value) override { scope = value; }
  [[nodiscard]] std::shared_ptr<engine::IScore> localUserScore() const override { return localScore; }
  [[nodiscard]] std::uint32_t maxRange() const override { return rows; }
  void SetMaxRange(std::uint32_t value) { rows = value; }
  [[nodiscard]] const engine::ScoreList& scores() const override { return page; }
  [[nodiscard]] std::string title() const override { return boardTitle; }
  void SetTitle(std::string value) { boardTitle = std::move(value); }

 private:
  std::string boardId;
  std::string boardTitle = "Default";
  std::uint32_t rows = 25;
  engine::TimeScope scope = engine::TimeScope::AllTime;
  bool isLoading = false;
  std::shared_ptr<engine::IScore> localScore;
  engine::ScoreList page;
};

}  // namespace platform
