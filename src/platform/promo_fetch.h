// Cross-promotion offers of the in-house library: the Java half fetches them from the
// maker's configuration service; the game asks for the active offer of a placement and
// reports what the player did with it.
//   GkPromoFetchManager::Initialize();   // sends the link request once
//   GkPromoFetcherUnit u = GkPromoFetchManager::PromoFetcherActiveUnit(GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
//   GkPromoFetchManager::VisitActiveUnit(GkPromoVisitType::Opened, "periodical_show");
// Java methods "GkPromoFetcherLinksRequest" (service address, token),
// "GkPromoFetcherActiveUnit" (placement) -> JSON text of one unit or empty, and
// "GkPromoFetcherVisitActiveUnit" (visit type as int, placement). The token is a secret
// (LibrarySecrets "authToken"), never an asset field; the service hosts are settings.
// An answer that is not a small JSON object of the expected fields gives one log line and
// the empty unit. Does not do: fetch anything itself (the Java half, or on the desktop its
// stand-in, does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "foundation/settings_singleton.h"

namespace platform {

enum class GkPromoType : std::int32_t { Like = 0, Comment = 1, Subscription = 2 };
enum class GkPromoVisitType : std::int32_t { Opened = 0, Skipped = 1 };

[[nodiscard]] const char* GkPromoTypeName(GkPromoType type);

struct GkPromoFetcherUnit {
  std::string promoURL;
  GkPromoType promoType = GkPromoType::Like;

  [[nodiscard]] bool IsEmpty() const { return promoURL.empty(); }
  bool operator==(const GkPromoFetcherUnit&) const = default;
};

// Answers above this size are not read.
inline constexpr std::size_t kMaxPromoUnitBytes = 16 * 1024;

// The unit in `json` ({"promoURL": text, "promoType": 0..2}); empty text is the empty
// unit quietly, anything else unreadable is the empty unit with one log line.
[[nodiscard]] GkPromoFetcherUnit DecodePromoUnit(std::string_view json);

// assets/Resources/GkPromoFetchSettings.json: the service hosts (empty: no service).
class GkPromoFetchSettings : public foundation::SettingsSingleton<GkPromoFetchSettings> {
  PINATA_TYPE(GkPromoFetchSettings)
 public:
  static constexpr const char* SERVICE_PATH = "/api/v3/config/";
  static constexpr const char* AUTH_TOKEN_KEY = "authToken";

  std::string developmentServerHost;
  std::string productionServerHost;

  // "https://" + the host of this build kind + SERVICE_PATH; empty when that host is
  // empty or not a plain host name (logged).
  [[nodiscard]] static std::string ServerUri();
  // The token from the library's secrets; empty when unset.
  [[nodiscard]] static std::string AuthorizationToken();

  void Fields(engine::FieldVisitor& v) override;
};

class GkPromoFetchManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkPromoFetchManager";
  static constexpr const char* PLACEMENT_PERIODICAL_SHOW = "periodical_show";
  static constexpr const char* PLACEMENT_ELEMENT_OPEN = "element_open";
  static constexpr const char* METHOD_LINKS_REQUEST = "GkPromoFetcherLinksRequest";
  static constexpr const char* METHOD_ACTIVE_UNIT = "GkPromoFetcherActiveUnit";
  static constexpr const char* METHOD_VISIT_ACTIVE_UNIT = "GkPromoFetcherVisitActiveUnit";

  // Sends the link request once per run.
  static void Initialize();
  [[nodiscard]] static bool IsInitialized();
  [[nodiscard]] static GkPromoFetcherUnit PromoFetcherActiveUnit(const std::string& placement);
  // Needs no Initialize.
  static void VisitActiveUnit(GkPromoVisitType visitType, const std::string& placement);
};

// True for a bare host name or address with an optional port ("cfg.example.com",
// "127.0.0.1:8443"): no scheme, path, user part or blanks.
[[nodiscard]] bool IsPlainHost(std::string_view host);

}  // namespace platform
