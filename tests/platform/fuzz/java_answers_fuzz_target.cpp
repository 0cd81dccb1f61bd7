// Fuzz entry: arbitrary bytes as each text answer the library's Java half hands the game
// (the promo fetcher's active unit, a score answer of every board type, an achievement
// list, the player JSON and the saved game, whose values are then read back through every
// typed get), and the same bytes as a run of Java's calls into the callback objects the
// managers handed over (sign-in, scores, achievements, saved games, the ad networks, the EEA
// answer): which object, which method, and an argument list of any kinds and count. Bad
// text or calls must end as the empty or unchanged answer or an ignored call with a log
// line, never a crash. Built into platform_tests (the seed corpus is replayed by a test)
// and, with clang, into a libFuzzer binary.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/recording_java.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "platform/gk_admob.h"
#include "platform/gk_ironsource.h"
#include "platform/privacy.h"
#include "platform/promo_fetch.h"
#include "platform/register.h"
#include "platform/social/gk_achievement_gpgs.h"
#include "platform/social/gk_leaderboard_gpgs.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"

namespace {

using platform::GkSavedGamesGPGS;

void ReadTextAnswers(const std::string& text) {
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

  GkSavedGamesGPGS::OnGameProgressLoaded(text);
  for (const auto& [key, value] : GkSavedGamesGPGS::Table()) {
    (void)GkSavedGamesGPGS::GetBool(key, false);
    (void)GkSavedGamesGPGS::GetInt(key, 0);
    (void)GkSavedGamesGPGS::GetFloat(key, 0.0f);
    (void)GkSavedGamesGPGS::GetDouble(key, 0.0);
    (void)GkSavedGamesGPGS::GetDateTime(key);
    (void)GkSavedGamesGPGS::GetString(key);
  }
  (void)GkSavedGamesGPGS::ToJson();
}

// Reads the bytes front to back; past the end every read is 0.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  [[nodiscard]] bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    std::int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  }
  std::string Text() {
    std::size_t n = Byte() % 48;
    std::string s;
    while (n-- > 0 && More()) s += static_cast<char>(Byte());
    return s;
  }
};

platform::JavaValue Arg(Reader& r) {
  switch (r.Byte() % 7) {
    case 0: return platform::JavaValue{};
    case 1: return r.Text();
    case 2: return (r.Byte() & 1) != 0;
    case 3: return r.Int();
    case 4: return static_cast<std::int64_t>(r.Int()) << 16;
    case 5: return static_cast<float>(r.Int()) / 7.0f;
    default: return platform::JavaStringArray{r.Text(), r.Text()};
  }
}

// Every callback object that went to Java so far.
std::vector<platform::JavaProxyPtr> Callbacks(const desktop::RecordingJava& java) {
  std::vector<platform::JavaProxyPtr> out;
  for (const auto& call : java.Calls())
    for (const auto& a : call.args)
      if (auto* p = std::get_if<platform::JavaProxyPtr>(&a); p && *p) out.push_back(*p);
  return out;
}

void RunJavaCalls(engine::Runtime& rt, const std::uint8_t* data, std::size_t size, const std::string& text) {
  auto java = std::make_shared<desktop::RecordingJava>();
  java->Answer(platform::GkLocalUserGPGS::METHOD_GET_CURRENT_PLAYER_JSON, text);
  java->Answer(platform::GkSocialGPGS::METHOD_HAS_PERMISSION, true);
  platform::JavaBridge::Install(java);

  auto social = platform::GkSocialGPGS::Activate();
  social->localUser().Authenticate([](bool) {});
  for (auto type : {platform::GkLeaderboardType::CurrentPlayer, platform::GkLeaderboardType::Top})
    social->LoadScores("board", type, engine::TimeScope::AllTime, 25, [](std::optional<engine::ScoreList>) {});
  social->LoadAchievements([](std::optional<engine::AchievementList>) {});
  social->ReportScore(7, "board", [](bool) {});
  GkSavedGamesGPGS::Initialize();
  platform::GkIronSourceManager::SetUserConsent(true);
  platform::GkIronSourceManager::Initialize();
  platform::GkAdmobManager::SetUserConsent(true);
  platform::GkAdmobManager::Initialize();
  platform::GkEeaLocationManager::RequestIsEeaLocation([](bool) {});

  Reader r{data, size};
  for (int calls = 0; calls < 64 && r.More(); ++calls) {
    const auto callbacks = Callbacks(*java);  // a sign-in may have handed over more
    if (callbacks.empty()) break;
    const std::uint8_t op = r.Byte();
    const platform::JavaProxyPtr& target = callbacks[op % callbacks.size()];
    platform::JavaArgs args(r.Byte() % 6);
    for (auto& a : args) a = Arg(r);
    (void)target->Invoke(op & 0x80 ? "onCallback" : "OnCallback", args);
    rt.AdvanceRealtime(1.0f);
    rt.Step(1.0f);  // hand-offs to the main thread and delayed deliveries run
  }
  platform::JavaBridge::Install(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::RegisterCoreTypes();
  platform::RegisterPlatformTypes();
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));

  ReadTextAnswers(text);
  RunJavaCalls(rt, data, size, text);
  return 0;
}
