/*
 * Passes promo requests to Java and turns its JSON answer into a checked GkPromoFetcherUnit.
 * Initialize sends the service address and token, and the runtime's PromoState remembers that this
 * was done. Looking up or visiting a unit goes straight to Java without consulting that flag.
 */
#include "platform/promo_fetch.h"

#include <cctype>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/gk_android_java.h"
#include "platform/library_secrets.h"

namespace platform {

namespace {
struct PromoState {
  bool isInitialized = false;
};
PromoState& State() { return engine::Runtime::Current().Module<PromoState>(); }
}  // namespace

const char* GkPromoTypeName(GkPromoType type) {
  switch (type) {
    case GkPromoType::Like: return "Like";
    case GkPromoType::Comment: return "Comment";
    case GkPromoType::Subscription: return "Subscription";
  }
  // Reached only by a value cast from outside the enumerators.
  return "unknown";
}

bool IsPlainHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  // The character is unsigned because std::isalnum is undefined for negative values other than
  // EOF.
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
  return true;
}

GkPromoFetcherUnit DecodePromoUnit(std::string_view json) {
  GkPromoFetcherUnit unit;
  if (json.empty()) return unit;
  engine::Json j;
  // The size test comes first, so an oversized answer is never parsed.
  if (json.size() > kMaxPromoUnitBytes || !engine::ParseJsonSafely(json, j, kMaxPromoUnitBytes, 8) || !j.is_object()) {
    engine::Log::Warning("GkPromo: the active unit is not a small JSON object; no offer");
    return unit;
  }
  auto url = j.find("promoURL");
  auto type = j.find("promoType");
  // promoType may be absent, which leaves Like. It is range-checked as long long before narrowing:
  // 4294967297 is refused here, but could wrap to 1 if read as a 32-bit int.
  if (url == j.end() || !url->is_string() ||
      (type != j.end() && !(type->is_number_integer() && type->get<long long>() >= 0 && type->get<long long>() <= 2))) {
    engine::Log::Warning("GkPromo: the active unit has no text promoURL or an unknown promoType; no offer");
    return unit;
  }
  unit.promoURL = url->get<std::string>();
  if (type != j.end()) unit.promoType = static_cast<GkPromoType>(type->get<int>());
  return unit;
}

void GkPromoFetchSettings::Fields(engine::FieldVisitor& v) {
  v("developmentServerHost", developmentServerHost);
  v("productionServerHost", productionServerHost);
}

std::string GkPromoFetchSettings::ServerUri() {
  const GkPromoFetchSettings& s = Instance();
  const std::string& host =
      engine::Runtime::Current().IsDebugBuild() ? s.developmentServerHost : s.productionServerHost;
  // An unset host is a normal configuration and stays quiet, while a malformed one is logged.
  // Initialize passes the empty address on to Java in both cases.
  if (host.empty()) return {};
  if (!IsPlainHost(host)) {
    engine::Log::Warning("GkPromo: the configured service host is not a plain host name; no service");
    return {};
  }
  return "https://" + host + SERVICE_PATH;
}

std::string GkPromoFetchSettings::AuthorizationToken() { return LibrarySecrets::Get(AUTH_TOKEN_KEY); }

void GkPromoFetchManager::Initialize() {
  if (State().isInitialized) return;
  GkAndroidJavaSingletone<GkPromoFetchManager>::CallStatic(METHOD_LINKS_REQUEST, GkPromoFetchSettings::ServerUri(),
                                                           GkPromoFetchSettings::AuthorizationToken());
  // Set after the call, so if the call throws, a later Initialize tries again. It means the
  // request was sent, not that offers have arrived.
  State().isInitialized = true;
}

bool GkPromoFetchManager::IsInitialized() { return State().isInitialized; }

GkPromoFetcherUnit GkPromoFetchManager::PromoFetcherActiveUnit(const std::string& placement) {
  return DecodePromoUnit(
      GkAndroidJavaSingletone<GkPromoFetchManager>::CallStatic<std::string>(METHOD_ACTIVE_UNIT, placement));
}

void GkPromoFetchManager::VisitActiveUnit(GkPromoVisitType visitType, const std::string& placement) {
  GkAndroidJavaSingletone<GkPromoFetchManager>::CallStatic(METHOD_VISIT_ACTIVE_UNIT, static_cast<std::int32_t>(visitType),
                                                           placement);
}

}  // namespace platform
