/*
 * Serves the promo calls of the Java side from one in-memory list of offers keyed by placement.
 * Attach routes three static Java methods here: LinksRequest fills the list, ActiveUnitJson reads
 * it, and VisitActiveUnit records and logs the visit. An empty server address selects the shipped
 * file, any other a web fetch; both end in Take, which replaces the whole list with what
 * ParsePromoOffers accepts.
 */
#include "desktop/promo_stand_in.h"

#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/web/web.h"
#include "platform/gk_android_java.h"

namespace desktop {

namespace {
using platform::GkPromoFetcherUnit;
using platform::JavaArgs;
using platform::JavaValue;

bool IsHttpsUrl(const std::string& url) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is case-sensitive, and 2048 bytes is the longest URL accepted.
  if (url.rfind("https://", 0) != 0 || url.size() > 2048) return false;
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative where char is signed and get
  // rejected as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}
}  // namespace

// Returns nullopt when the document as a whole is unusable, an empty map when it merely holds no
// usable offer. Of four units, one without a placement and two sharing one, two offers remain and
// one counts as skipped: duplicates are dropped uncounted.
std::optional<std::map<std::string, GkPromoFetcherUnit>> ParsePromoOffers(std::string_view text) {
  engine::Json j;
  // The order matters: size is tested before parsing, and "units" is looked up only in an object
  // known to contain it.
  if (text.size() > PromoFetcherStandIn::kMaxOffersBytes ||
      !engine::ParseJsonSafely(text, j, PromoFetcherStandIn::kMaxOffersBytes, 8) || !j.is_object() ||
      !j.contains("units") || !j["units"].is_array())
    return std::nullopt;
  std::map<std::string, GkPromoFetcherUnit> out;
  int skipped = 0;
  for (const auto& u : j["units"]) {
    if (!u.is_object() || !u.contains("placement") || !u["placement"].is_string()) {
      ++skipped;
      continue;
    }
    GkPromoFetcherUnit unit = platform::DecodePromoUnit(u.dump());
    if (unit.IsEmpty() || !IsHttpsUrl(unit.promoURL)) {
      ++skipped;
      continue;
    }
    out.emplace(u["placement"].get<std::string>(), std::move(unit));  // the first of a placement stays
  }
  if (skipped > 0) engine::Log::Warning("GkPromo (desktop): " + std::to_string(skipped) + " unreadable offers skipped");
  return out;
}

std::shared_ptr<PromoFetcherStandIn> PromoFetcherStandIn::Create(PromoStandInOptions options) {
  if (options.offersFile.empty()) options.offersFile = engine::Runtime::Current().AssetsDir() / "desktop/promo_offers.json";
  return std::shared_ptr<PromoFetcherStandIn>(new PromoFetcherStandIn(std::move(options)));
}

void PromoFetcherStandIn::Attach(DesktopJava& java) {
  using M = platform::GkPromoFetchManager;
  const std::string cls = platform::GkAndroidJavaSingletone<M>::ClassName();
  // The handlers hold weak references, so they do not extend the object's life themselves; Keep is
  // what ties it to `java`.
  std::weak_ptr<PromoFetcherStandIn> weak = shared_from_this();
  java.Keep(shared_from_this());
  java.OnStatic(cls, M::METHOD_LINKS_REQUEST, [weak](const JavaArgs& a) {
    auto self = weak.lock();
    if (!self) return JavaValue{};
    // Java null texts arrive as null: treat them as empty.
    auto text = [&](std::size_t i) {
      const std::string* s = i < a.size() ? std::get_if<std::string>(&a[i]) : nullptr;
      return s ? *s : std::string();
    };
    self->LinksRequest(text(0), text(1));
    return JavaValue{};
  });
  java.OnStatic(cls, M::METHOD_ACTIVE_UNIT, [weak](const JavaArgs& a) {
    auto self = weak.lock();
    // A wrong argument gets the same empty string as a placement without an offer.
    const std::string* placement = a.size() == 1 ? std::get_if<std::string>(&a[0]) : nullptr;
    if (!self || !placement) return JavaValue(std::string());
    return JavaValue(self->ActiveUnitJson(*placement));
  });
  java.OnStatic(cls, M::METHOD_VISIT_ACTIVE_UNIT, [weak](const JavaArgs& a) {
    auto self = weak.lock();
    const std::int32_t* type = a.size() == 2 ? std::get_if<std::int32_t>(&a[0]) : nullptr;
    const std::string* placement = a.size() == 2 ? std::get_if<std::string>(&a[1]) : nullptr;
    if (!self) return JavaValue{};
    if (!type || !placement) {
      engine::Log::Warning("GkPromo (desktop): VisitActiveUnit needs (int, String); ignored");
      return JavaValue{};
    }
    self->VisitActiveUnit(*type, *placement);
    return JavaValue{};
  });
}

// Replaces, never merges: unreadable text also discards the offers held before.
void PromoFetcherStandIn::Take(std::string_view text, const std::string& source) {
  auto parsed = ParsePromoOffers(text);
  if (!parsed) {
    engine::Log::Warning("GkPromo (desktop): the offers from " + source + " are not a readable offers list; no offers");
    offers.clear();
    status = "failed: unreadable offers from " + source;
    return;
  }
  offers = std::move(*parsed);
  status = std::to_string(offers.size()) + " offers from " + source;
  engine::Log::Info("GkPromo (desktop): " + status);
}

void PromoFetcherStandIn::LoadFile() {
  if (fileRead) return;
  // Set before opening, so a missing or unreadable file is not tried again either.
  fileRead = true;
  std::ifstream in(options.offersFile, std::ios::binary);
  if (!in) {
    status = "no offers file";
    engine::Log::Info("GkPromo (desktop): no offers file " + options.offersFile.string());
    return;
  }
  // One byte over the limit: a larger file fills the buffer and fails the parser's size check,
  // without being read to its end.
  std::string text(kMaxOffersBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  Take(text, "the offers file");
}

void PromoFetcherStandIn::LinksRequest(const std::string& serverUri, const std::string& token) {
  ++requests;
  if (serverUri.empty()) {
    LoadFile();
    return;
  }
  // Set before the answer arrives, so that ActiveUnitJson does not fall back to the file while the
  // fetch runs or after it fails.
  fromService = true;
  offers.clear();
  status = "fetching";
  engine::WebOptions o;
  o.caFile = options.caFile;
  o.maxBytes = kMaxOffersBytes;
  if (!token.empty()) o.headers.push_back("Authorization: Bearer " + token);
  // The answer may come after this object is gone; it is then dropped.
  std::weak_ptr<PromoFetcherStandIn> weak = shared_from_this();
  engine::Web::Get(
      serverUri,
      [weak](const engine::WebResponse& r) {
        auto self = weak.lock();
        if (!self) return;
        if (!r.ok) {
          self->status = "failed: " + r.error;
          engine::Log::Warning("GkPromo (desktop): the offers could not be fetched: " + r.error);
          return;
        }
        self->Take(r.body, "the service");
      },
      o);
}

std::string PromoFetcherStandIn::ActiveUnitJson(const std::string& placement) {
  // Without a service the shipped file is what the Java half would have fetched.
  if (!fromService) LoadFile();
  auto it = offers.find(placement);
  if (it == offers.end()) return {};
  engine::Json j = {{"promoURL", it->second.promoURL}, {"promoType", static_cast<int>(it->second.promoType)}};
  return j.dump();
}

// The placement is not checked against the offers, and an unknown type is still recorded with its
// number.
void PromoFetcherStandIn::VisitActiveUnit(std::int32_t visitType, const std::string& placement) {
  visits.push_back({visitType, placement});
  const char* kind = visitType == 0 ? "Opened" : visitType == 1 ? "Skipped" : "unknown";
  engine::Log::Info("GkPromo (desktop): visit " + std::string(kind) + " (" + std::to_string(visitType) + ") " +
                    placement);
}

}  // namespace desktop
