// The desktop's stand-in for the Java half of the promo fetcher: it fetches the offers on
// the link request from the configured HTTPS service (a GET of the address the game side
// sends, with "Authorization: Bearer <token>" when a token is set) or, with no service
// address, reads them from assets/desktop/promo_offers.json; it answers the active unit
// of a placement and records and logs every visit.
//   auto promo = PromoFetcherStandIn::Create({});  promo->Attach(*java);
// Offers, from the service or the file: {"units": [{"placement": "periodical_show",
// "promoURL": "https://...", "promoType": 2}, ...]}, at most 64 KiB; a unit without an
// https address or with an unknown type is skipped (logged), an unreadable answer keeps
// no offers (logged). The first unit of a placement is its active unit.
// Main thread only (the service answer comes back through the engine's hand-off).
// Does not do: rotate offers, or send the visits anywhere.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_java.h"
#include "platform/promo_fetch.h"

namespace desktop {

struct PromoStandInOptions {
  std::filesystem::path offersFile;  // empty: <assets>/desktop/promo_offers.json
  std::filesystem::path caFile;      // CA file trusted for the service (tests)
};

struct PromoVisit {
  std::int32_t visitType = 0;
  std::string placement;
};

// Placement -> active unit; nullopt when the text is not a readable offers list.
[[nodiscard]] std::optional<std::map<std::string, platform::GkPromoFetcherUnit>> ParsePromoOffers(std::string_view text);

class PromoFetcherStandIn : public std::enable_shared_from_this<PromoFetcherStandIn> {
 public:
  static constexpr std::size_t kMaxOffersBytes = 64 * 1024;

  [[nodiscard]] static std::shared_ptr<PromoFetcherStandIn> Create(PromoStandInOptions options);
  // Registers the three Java methods on `java` (which keeps this stand-in alive).
  void Attach(DesktopJava& java);

  // The Java methods.
  void LinksRequest(const std::string& serverUri, const std::string& token);
  [[nodiscard]] std::string ActiveUnitJson(const std::string& placement);
  void VisitActiveUnit(std::int32_t visitType, const std::string& placement);

  [[nodiscard]] const std::vector<PromoVisit>& Visits() const { return visits; }
  // "no offers yet", "3 offers from the service", "fetching", "failed: ..." (debug page).
  [[nodiscard]] const std::string& Status() const { return status; }
  [[nodiscard]] int Requests() const { return requests; }

 private:
  explicit PromoFetcherStandIn(PromoStandInOptions o) : options(std::move(o)) {}
  void LoadFile();
  void Take(std::string_view text, const std::string& source);

  PromoStandInOptions options;
  std::map<std::string, platform::GkPromoFetcherUnit> offers;
  bool fromService = false;  // a service address was given: the file is not read
  bool fileRead = false;
  int requests = 0;
  std::string status = "no offers yet";
  std::vector<PromoVisit> visits;
};

}  // namespace desktop
