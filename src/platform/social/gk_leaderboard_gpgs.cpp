/*
 * Loads leaderboard scores through GkSocialGPGS and keeps them on the board. LoadScores fetches a
 * page of scores; unless the board's type is CurrentPlayer, it then chains to LoadLocalUserScore
 * for the player's own score, and the caller's callback runs at the end of that chain. isLoading
 * spans both requests. DecodeScoreAnswer turns answer text into score objects. A board must be
 * owned by a std::shared_ptr, because pending answers hold only a weak reference to it.
 */
#include "platform/social/gk_leaderboard_gpgs.h"

#include <limits>

#include "engine/core/log.h"
#include "foundation/utils/format.h"
#include "platform/social/gk_social_answers.h"
#include "platform/social/gk_social_gpgs.h"

namespace platform {

// Any scope other than Today and Week becomes AllTime, even a value outside the enum.
GkLeaderboardTimeSpan ToTimeSpan(engine::TimeScope scope) {
  switch (scope) {
    case engine::TimeScope::Today:
      return GkLeaderboardTimeSpan::Daily;
    case engine::TimeScope::Week:
      return GkLeaderboardTimeSpan::Weekly;
    default:
      return GkLeaderboardTimeSpan::AllTime;
  }
}

// ---- native score ----

engine::DateTime GkNativeScore::Date() const { return DateFromUnixMillis(timestampMillis); }

std::string GkNativeScore::ToString() const {
  return foundation::Format(
      "[GkNativeScore] score = {0}, timestampMillis = {1}, displayScore = {2}, playerId = {3}, "
      "rank = {4}",
      score, timestampMillis, displayScore, playerId, rank);
}

// As with achievements, out is written only once every field has been read, so a failure leaves it
// unchanged.
bool GkNativeScore::FromJson(const engine::Json& json, GkNativeScore& out) {
  if (!json.is_object()) return false;
  GkNativeScore s;
  if (!ReadField(json, "score", s.score) || !ReadField(json, "timestampMillis", s.timestampMillis) ||
      !ReadField(json, "displayScore", s.displayScore) || !ReadField(json, "playerId", s.playerId) ||
      !ReadField(json, "rank", s.rank))
    return false;
  out = std::move(s);
  return true;
}

// ---- score ----

GkScoreGPGS::GkScoreGPGS(const GkNativeScore& native, std::string leaderboardId)
    : boardId(std::move(leaderboardId)),
      scoreValue(native.score),
      scoreDate(native.Date()),
      formatted(native.displayScore),
      user(native.playerId),
      scoreRank(SaturateToInt32(native.rank)) {}

void GkScoreGPGS::ReportScore(std::function<void(bool)> callback) {
  GkSocialGPGS::Instance()->ReportScore(scoreValue, boardId, std::move(callback));
}

// Keeps two outcomes apart: empty text gives nullopt, while text that cannot be used gives an
// empty list. An empty array also gives an empty list, but without a warning.
std::optional<engine::ScoreList> DecodeScoreAnswer(const std::string& text, GkLeaderboardType type,
                                                   const std::string& leaderboardId) {
  if (text.empty()) return std::nullopt;
  engine::ScoreList list;
  engine::Json j;
  if (!ParseAnswer("GkSocialGPGS", "a score answer", text, j)) return list;
  // Appends one record and reports whether it was valid, so the single-score and list forms share
  // the same check.
  auto add = [&](const engine::Json& item) {
    GkNativeScore native;
    if (!GkNativeScore::FromJson(item, native)) return false;
    list.push_back(std::make_shared<GkScoreGPGS>(native, leaderboardId));
    return true;
  };
  bool ok = true;
  // For CurrentPlayer the answer is one score object; for other types it must be an array within
  // the record limit.
  if (type == GkLeaderboardType::CurrentPlayer) {
    ok = add(j);
  } else if (j.is_array() && j.size() <= kMaxSocialAnswerRecords) {
    for (const auto& item : j)
      if (!(ok = add(item))) break;
  } else {
    ok = false;
  }
  if (!ok) {
    engine::Log::Warning("GkSocialGPGS: a score answer for '" + leaderboardId +
                         "' is not a score or a list of scores; it counts as empty");
    // Scores added before the bad one are dropped too. If the third of five is invalid, two are
    // already in the list at this point.
    list.clear();
  }
  return list;
}

// ---- leaderboard ----

void GkLeaderboardGPGS::SetUserFilter(std::vector<std::string>) {
  throw engine::NotImplementedError("GkLeaderboardGPGS.SetUserFilter");
}
engine::UserScope GkLeaderboardGPGS::userScope() const {
  throw engine::NotImplementedError("GkLeaderboardGPGS.userScope");
}
void GkLeaderboardGPGS::SetUserScope(engine::UserScope) {
  throw engine::NotImplementedError("GkLeaderboardGPGS.userScope");
}
engine::Range GkLeaderboardGPGS::range() const { throw engine::NotImplementedError("GkLeaderboardGPGS.range"); }
void GkLeaderboardGPGS::SetRange(engine::Range) { throw engine::NotImplementedError("GkLeaderboardGPGS.range"); }

namespace {
// Answers find the board through a weak reference; a board nobody shares cannot be found.
bool Shared(const std::weak_ptr<GkLeaderboardGPGS>& weak, const std::function<void(bool)>& callback) {
  // weak_from_this gives an empty reference when no std::shared_ptr owns the board, and that
  // counts as expired. The callback then gets false at once, before isLoading is set or a request
  // is sent.
  if (!weak.expired()) return true;
  engine::Log::Error("GkLeaderboardGPGS: a load on a board that no std::shared_ptr owns; use CreateLeaderboard");
  if (callback) callback(false);
  return false;
}
}  // namespace

// The callback hears true only if the page has scores and, for types other than CurrentPlayer, the
// player's own score arrived as well. After false the page may therefore still hold newly loaded
// scores.
void GkLeaderboardGPGS::LoadScores(std::function<void(bool)> callback) {
  std::weak_ptr<GkLeaderboardGPGS> weak = weak_from_this();
  if (!Shared(weak, callback)) return;
  isLoading = true;
  // Clamped before the cast: 3000000000 rows becomes 2147483647, where a plain cast would give a
  // negative count.
  const auto rowCount =
      static_cast<std::int32_t>(std::min<std::uint32_t>(rows, std::numeric_limits<std::int32_t>::max()));
  GkSocialGPGS::Instance()->LoadScores(boardId, LeaderboardType, scope, rowCount,
                                       [weak, callback = std::move(callback)](std::optional<engine::ScoreList> list) {
                                         auto self = weak.lock();
                                         // The board was destroyed while the request was pending;
                                         // the answer is dropped and the callback is not called.
                                         if (!self) return;
                                         // No answer and an empty list both count as failure, and
                                         // the page from an earlier load stays in place.
                                         if (!list || list->empty()) {
                                           self->isLoading = false;
                                           if (callback) callback(false);
                                           return;
                                         }
                                         self->page = std::move(*list);
                                         // This page already is the player's own score, so no
                                         // second request is made and localScore is not touched.
                                         if (self->LeaderboardType == GkLeaderboardType::CurrentPlayer) {
                                           self->isLoading = false;
                                           if (callback) callback(true);
                                           return;
                                         }
                                         // isLoading stays true here, and the second answer clears
                                         // it. The lock held in self keeps the board alive, so the
                                         // ownership check in that call passes.
                                         self->LoadLocalUserScore(callback);
                                       });
}

// Also usable alone, but only after a page was loaded: with an empty page the callback gets false
// and the score is not stored.
void GkLeaderboardGPGS::LoadLocalUserScore(std::function<void(bool)> callback) {
  std::weak_ptr<GkLeaderboardGPGS> weak = weak_from_this();
  if (!Shared(weak, callback)) return;
  isLoading = true;
  GkSocialGPGS::Instance()->LoadScores(boardId, GkLeaderboardType::CurrentPlayer, scope, -1,
                                       [weak, callback = std::move(callback)](std::optional<engine::ScoreList> list) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         self->isLoading = false;
                                         if (!self->page.empty() && list && !list->empty()) {
                                           // DecodeScoreAnswer yields at most one score for
                                           // CurrentPlayer, so the front element is the whole
                                           // answer.
                                           self->localScore = list->front();
                                           if (callback) callback(true);
                                         } else if (callback) {
                                           callback(false);
                                         }
                                       });
}

}  // namespace platform
