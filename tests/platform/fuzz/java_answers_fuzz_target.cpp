// Fuzz entry: arbitrary bytes as each text answer the library's Java half hands the game:
// the promo fetcher's active unit, a score answer of every board type, an achievement list,
// the player JSON and the saved game (whose values are then read back through every typed
// get). Bad text must end as the empty or unchanged answer with a log line, never a crash.
// Built into platform_tests (the seed corpus is replayed by a test) and, with clang, into a
// libFuzzer binary.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "platform/promo_fetch.h"
#include "platform/social/gk_achievement_gpgs.h"
#include "platform/social/gk_leaderboard_gpgs.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));

  (void)platform::GkPromoTypeName(platform::DecodePromoUnit(text).promoType);

  for (auto type : {platform::GkLeaderboardType::CurrentPlayer, platform::GkLeaderboardType::Centered,
                    platform::GkLeaderboardType::Top}) {
    if (auto scores = platform::DecodeScoreAnswer(text, type, "board"))
      for (const auto& s : *scores) {
        (void)s->date();
        (void)s->rank();
      }
  }

  if (auto list = platform::DecodeAchievementAnswer(text))
    for (const auto& a : *list) {
      (void)a->Native().ToString();
      (void)a->points();
      (void)a->lastReportedDate();
      (void)a->percentCompleted();
    }

  if (auto profile = platform::GkNativeUserProfile::FromJson(text)) (void)profile->ToString();

  platform::GkSavedGamesGPGS::OnGameProgressLoaded(text);
  for (const auto& [key, value] : platform::GkSavedGamesGPGS::Table()) {
    (void)platform::GkSavedGamesGPGS::GetBool(key, false);
    (void)platform::GkSavedGamesGPGS::GetInt(key, 0);
    (void)platform::GkSavedGamesGPGS::GetFloat(key, 0.0f);
    (void)platform::GkSavedGamesGPGS::GetDouble(key, 0.0);
    (void)platform::GkSavedGamesGPGS::GetDateTime(key);
    (void)platform::GkSavedGamesGPGS::GetString(key);
  }
  (void)platform::GkSavedGamesGPGS::ToJson();
  return 0;
}
