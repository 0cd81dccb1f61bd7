// When the game asks for a rating and when it offers its social page, and what the offer
// carries.
//   if (RateRequest::IsDue()) rateUs->Show(0, ...);   RateRequest::Answer(result->rate);
//   SocialOffer::CountSession();                       // once per run, at start
//   if (SocialOffer::IsDue()) { auto o = SocialOffer::Current(); social->Show(o.url, o.coins, ...); SocialOffer::MarkShown(); }
// The rate request is due from the fifth won level on until it is answered (either
// button), and never again ("rate_request_answered", saved at once). The social offer is
// due from the third run on ("session_count"), at most once per local calendar day
// ("social_offer_last_shown"); a last showing in the future (clock set back) counts as
// today and is moved to now. Its address is the promo service's active offer of the
// placement "periodical_show" when there is one, else the settings' address; its reward
// is always the settings' one (the service's offers carry none).
// Settings: assets/Resources/OfferSettings.json, else the defaults below.
// Does not do: show anything (the session controller does).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/settings_singleton.h"

namespace game {

class OfferSettings : public foundation::SettingsSingleton<OfferSettings> {
  PINATA_TYPE(OfferSettings)
 public:
  std::uint32_t rateAfterWonLevels = 5;
  std::string rateUrl = "https://pinatapop.example/rate";
  std::uint32_t socialFromSession = 3;
  std::string socialUrl = "https://pinatapop.example/community";
  std::uint32_t socialCoins = 150;

  void Fields(engine::FieldVisitor& v) override;
};

class RateRequest {
 public:
  static constexpr const char* ANSWERED_KEY = "rate_request_answered";

  [[nodiscard]] static bool IsDue();
  [[nodiscard]] static bool IsAnswered();
  // Stores the answer (saved at once); `rate` true opens the rating page.
  static void Answer(bool rate);
};

struct SocialOfferContent {
  std::string url;
  std::uint32_t coins = 0;
};

class SocialOffer {
 public:
  static constexpr const char* SESSIONS_KEY = "session_count";
  static constexpr const char* LAST_SHOWN_KEY = "social_offer_last_shown";

  // Counts this run; later calls in the same run count nothing.
  static void CountSession();
  [[nodiscard]] static int Sessions();
  [[nodiscard]] static bool IsDue();
  // Stamps today's showing (local time).
  static void MarkShown();
  [[nodiscard]] static SocialOfferContent Current();
};

}  // namespace game
