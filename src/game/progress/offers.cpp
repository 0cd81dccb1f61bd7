/*
 * Decides from stored progress when to ask for a rating and when to offer the social page. The
 * rating depends on the player's level and a permanent answered flag; the offer depends on a run
 * counter and the date of its last showing. CountSession has to run before IsDue for the current
 * run to count, and MarkShown after a showing, or the offer stays due that day.
 */
#include "game/progress/offers.h"

#include <limits>

#include "engine/core/runtime.h"
#include "engine/web/web.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/player.h"
#include "platform/promo_fetch.h"

namespace game {
namespace {

using foundation::CustomPlayerPrefs;

struct OfferState {
  bool sessionCounted = false;
};

}  // namespace

void OfferSettings::Fields(engine::FieldVisitor& v) {
  v("rateAfterWonLevels", rateAfterWonLevels);
  v("rateUrl", rateUrl);
  v("socialFromSession", socialFromSession);
  v("socialUrl", socialUrl);
  v("socialCoins", socialCoins);
}

bool RateRequest::IsAnswered() { return CustomPlayerPrefs::GetBool(ANSWERED_KEY, false); }

bool RateRequest::IsDue() { return !IsAnswered() && Player::Level() >= OfferSettings::Instance().rateAfterWonLevels; }

void RateRequest::Answer(bool rate) {
  // Stored before the page opens and for either button, so a refusal also ends the requests.
  CustomPlayerPrefs::SetBool(ANSWERED_KEY, true, true);
  if (rate) engine::Web::OpenURL(OfferSettings::Instance().rateUrl);
}

void SocialOffer::CountSession() {
  auto& s = engine::Runtime::Current().Module<OfferState>();
  if (s.sessionCounted) return;
  s.sessionCounted = true;
  // Sessions reads a negative counter as 0, so counting resumes at 1.
  int n = Sessions();
  CustomPlayerPrefs::SetInt(SESSIONS_KEY, n == std::numeric_limits<int>::max() ? n : n + 1, false);
}

int SocialOffer::Sessions() {
  int n = CustomPlayerPrefs::GetInt(SESSIONS_KEY, 0);
  return n < 0 ? 0 : n;
}

bool SocialOffer::IsDue() {
  if (Sessions() < static_cast<int>(OfferSettings::Instance().socialFromSession)) return false;
  // Needed because the fallback below is now, which would read as shown today and hold back the
  // first offer.
  if (!CustomPlayerPrefs::HasKey(LAST_SHOWN_KEY)) return true;
  engine::DateTime now = engine::DateTime::Now();
  engine::DateTime last = CustomPlayerPrefs::GetDateTime(LAST_SHOWN_KEY, now).ToLocalTime();
  if (now < last) {
    MarkShown();  // the clock was set back: today counts as shown
    return false;
  }
  // Compares calendar dates, not hours: shown at 23:50, the offer is due again at 00:10.
  return last.Date() < now.Date();
}

void SocialOffer::MarkShown() { CustomPlayerPrefs::SetDateTime(LAST_SHOWN_KEY, engine::DateTime::Now(), false); }

SocialOfferContent SocialOffer::Current() {
  const OfferSettings& settings = OfferSettings::Instance();
  SocialOfferContent c{settings.socialUrl, settings.socialCoins};
  platform::GkPromoFetcherUnit unit =
      platform::GkPromoFetchManager::PromoFetcherActiveUnit(platform::GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
  if (!unit.IsEmpty()) c.url = unit.promoURL;
  return c;
}

}  // namespace game
