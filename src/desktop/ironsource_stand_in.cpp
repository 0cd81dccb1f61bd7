/*
 * Answers the Java calls of GkIronSourceManager on the desktop and plays out the ads behind them.
 * Attach binds method names to handlers, which check their arguments, change the fills and
 * overlays, and report the outcome through Send. A successful Init starts the ticking, and Tick
 * turns elapsed time into the loaded and initialised callbacks. Full-screen ads and the offerwall
 * share one slot, tested by Busy, while the banner lives beside them and shows only when it is
 * both wanted and filled.
 */
#include "desktop/ironsource_stand_in.h"

#include "desktop/java_args.h"
#include "desktop/stand_in_ui.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "platform/gk_android_java.h"
#include "platform/gk_ironsource.h"

namespace desktop {

namespace {
using platform::GkIronSourceManager;
using platform::JavaProxyPtr;
constexpr const char* kName = "IronSource";

// The player clicks the ad itself: its card on the publisher's overlay.
void OnCardClick(AdOverlay* overlay, std::function<void()> onClick) {
  // The lookup is by child name, so an overlay without a child called "Card" simply reports no
  // clicks; the ad itself still runs.
  engine::Transform* card = overlay->GetGameObject()->GetTransform()->Find("Card");
  if (!card) return;
  auto* button = card->GetGameObject()->AddComponent<engine::ui::Button>();
  button->OnClick().Subscribe(std::move(onClick));
}

// Fills fit, size and label for a requested size type; false means the size is refused. The fit is
// written before the check, so a refused call may leave `spec` changed and the caller should pass
// a copy. Width and height count only for Custom: 320 x 1 is accepted, 0 x 50 is not, and
// kMaxCustomBannerSide itself is still allowed.
bool BannerSpecFor(std::int32_t size, std::int32_t width, std::int32_t height, BannerSpec& spec) {
  using S = platform::IronSourceBannerSizeType;
  spec.fit = BannerFit::Fixed;
  switch (static_cast<S>(size)) {
    case S::Default:
      spec.size = {320, 50};
      break;
    case S::Large:
      spec.size = {320, 90};
      break;
    case S::Rectangle:
      spec.size = {300, 250};
      break;
    case S::Smart:
      // A smart banner has no fixed size here: spec.size keeps whatever it held, and the label
      // therefore leaves the numbers out.
      spec.fit = BannerFit::Smart;
      break;
    case S::Custom:
      if (width < 1 || height < 1 || width > GkIronSourceManager::kMaxCustomBannerSide ||
          height > GkIronSourceManager::kMaxCustomBannerSide)
        return false;
      spec.size = {static_cast<float>(width), static_cast<float>(height)};
      break;
    default:
      return false;
  }
  // Fixed sizes are named by their whole-number sides, so Large reads "IronSource 320×90".
  spec.label = spec.fit == BannerFit::Smart ? "IronSource " + Word("SMART BANNER")
                                            : "IronSource " + std::to_string(static_cast<int>(spec.size.x)) + "×" +
                                                  std::to_string(static_cast<int>(spec.size.y));
  return true;
}
}  // namespace

// The constructor is private so that each instance is owned by a shared_ptr; Attach, Init and the
// show methods call shared_from_this, which throws without such an owner.
std::shared_ptr<IronSourceStandIn> IronSourceStandIn::Create(MediationOptions options) {
  return std::shared_ptr<IronSourceStandIn>(new IronSourceStandIn(options));
}

// All three fills take the same load time, but the banner gets a refill time of 0, since its fill
// is reset and requested anew by each accepted LoadBanner rather than closed like an ad.
IronSourceStandIn::IronSourceStandIn(MediationOptions o)
    : MediationStandIn(kName, o),
      interstitial(o.loadSeconds, o.refillSeconds),
      video(o.loadSeconds, o.refillSeconds),
      bannerFill(o.loadSeconds, 0.0) {
  bannerSpec.color = engine::Color::FromHex("#2ec4b6");
}

void IronSourceStandIn::Attach(DesktopJava& java) {
  const std::string cls = platform::GkAndroidJavaSingletone<GkIronSourceManager>::ClassName();
  // The handlers stored in `java` hold only a weak pointer, so they form no ownership of their
  // own; once the object is gone they answer with an empty Value. Keep at the end is what ties its
  // lifetime to `java`.
  std::weak_ptr<IronSourceStandIn> weak = shared_from_this();
  // `on` is for methods that read arguments or change state, `answer` for queries on a const
  // object. The inner lambdas copy `weak` and `fn`, because they outlive this call.
  auto on = [&](const char* method, Value (IronSourceStandIn::*fn)(const Args&)) {
    java.OnStatic(cls, method, [weak, fn](const Args& a) -> Value {
      auto self = weak.lock();
      return self ? ((*self).*fn)(a) : Value{};
    });
  };
  auto answer = [&](const char* method, std::function<Value(const IronSourceStandIn&)> fn) {
    java.OnStatic(cls, method, [weak, fn](const Args&) -> Value {
      auto self = weak.lock();
      return self ? fn(*self) : Value{};
    });
  };
  using M = GkIronSourceManager;
  on(M::METHOD_SET_USER_CONSENT, &IronSourceStandIn::SetUserConsent);
  on(M::METHOD_SET_INTERSTITIAL_CALLBACKS, &IronSourceStandIn::SetInterstitialCallbacks);
  on(M::METHOD_SET_VIDEO_CALLBACKS, &IronSourceStandIn::SetVideoCallbacks);
  on(M::METHOD_SET_OFFERWALL_CALLBACKS, &IronSourceStandIn::SetOfferwallCallbacks);
  on(M::METHOD_SET_BANNER_CALLBACKS, &IronSourceStandIn::SetBannerCallbacks);
  on(M::METHOD_INIT, &IronSourceStandIn::Init);
  on(M::METHOD_LOAD_BANNER, &IronSourceStandIn::LoadBanner);
  on(M::METHOD_VALIDATE_INTEGRATION, &IronSourceStandIn::ValidateIntegration);
  on(M::METHOD_SHOW_VIDEO, &IronSourceStandIn::ShowVideo);
  on(M::METHOD_SHOW_INTERSTITIAL, &IronSourceStandIn::ShowInterstitial);
  on(M::METHOD_FETCH_INTERSTITIAL, &IronSourceStandIn::FetchInterstitial);
  on(M::METHOD_SHOW_BANNER, &IronSourceStandIn::ShowBanner);
  on(M::METHOD_HIDE_BANNER, &IronSourceStandIn::HideBanner);
  on(M::METHOD_SHOW_OFFERWALL, &IronSourceStandIn::ShowOfferwall);
  on(M::METHOD_RECEIVE_CREDITS, &IronSourceStandIn::ReceiveCredits);
  answer(M::METHOD_IS_VIDEO_AVAILABLE, [](const IronSourceStandIn& s) { return Value(s.video.Available()); });
  answer(M::METHOD_IS_INTERSTITIAL_AVAILABLE,
         [](const IronSourceStandIn& s) { return Value(s.interstitial.Available()); });
  answer(M::METHOD_IS_BANNER_AVAILABLE, [](const IronSourceStandIn& s) { return Value(s.bannerFill.Available()); });
  answer(M::METHOD_GET_VERSION, [](const IronSourceStandIn&) { return Value(std::string(VERSION)); });
  java.Keep(shared_from_this());
}

IronSourceStandIn::Value IronSourceStandIn::SetUserConsent(const Args& a) {
  // On a wrong count or type ReadArgs leaves `consent` as it was, so a malformed call does not
  // change an earlier choice.
  if (!ReadArgs(a, consent)) BadArguments(GkIronSourceManager::METHOD_SET_USER_CONSENT, "(boolean)");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::SetInterstitialCallbacks(const Args& a) {
  Callbacks& c = callbacks;
  // The order of the outputs is the order of the Java parameters; all have the same type, so
  // swapping two would compile and send events to the wrong callback.
  if (!ReadArgs(a, c.interstitialPresent, c.interstitialDismiss, c.interstitialClicked, c.interstitialLoaded))
    BadArguments(GkIronSourceManager::METHOD_SET_INTERSTITIAL_CALLBACKS, "four callbacks");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::SetVideoCallbacks(const Args& a) {
  Callbacks& c = callbacks;
  if (!ReadArgs(a, c.videoPresent, c.videoClicked, c.videoDismiss))
    BadArguments(GkIronSourceManager::METHOD_SET_VIDEO_CALLBACKS, "three callbacks");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::SetOfferwallCallbacks(const Args& a) {
  Callbacks& c = callbacks;
  if (!ReadArgs(a, c.offerwallInitialised, c.offerwallCredits, c.offerwallPresent))
    BadArguments(GkIronSourceManager::METHOD_SET_OFFERWALL_CALLBACKS, "three callbacks");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::SetBannerCallbacks(const Args& a) {
  if (!ReadArgs(a, callbacks.bannerDidLoad, callbacks.bannerClick))
    BadArguments(GkIronSourceManager::METHOD_SET_BANNER_CALLBACKS, "two callbacks");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::Init(const Args& a) {
  std::string appKey;
  if (!ReadArgs(a, appKey)) {
    BadArguments(GkIronSourceManager::METHOD_INIT, "(String)");
    return {};
  }
  // A repeated Init must not restart the video request or push offerwallReadyAt further back.
  if (initialised) {
    engine::Log::Info("IronSource stand-in: already initialised");
    return {};
  }
  if (appKey.empty()) {
    engine::Log::Warning("IronSource stand-in: no application key; the SDK stays uninitialised");
    return {};
  }
  // Reached only once, with a non-empty key. The offerwall has no AdFill, just a due time: with
  // Init at 10 s and loadSeconds 2, the first Tick at or after 12 s makes it ready.
  initialised = true;
  const double now = Now();
  video.Request(now);
  offerwallReadyAt = now + options.loadSeconds;
  std::weak_ptr<IronSourceStandIn> weak = shared_from_this();
  EnsureTicking([weak] {
    if (auto self = weak.lock()) self->Tick();
  });
  engine::Log::Info("IronSource stand-in: initialised");
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::LoadBanner(const Args& a) {
  std::int32_t size = 0, width = 0, height = 0, position = 0;
  if (!ReadArgs(a, size, width, height, position)) {
    BadArguments(GkIronSourceManager::METHOD_LOAD_BANNER, "(int, int, int, int)");
    return {};
  }
  // Works on a copy so that a refused load leaves the current banner and its spec untouched.
  // BannerSpecFor comes last in the test, after the initialised and position checks (0 to 5).
  BannerSpec spec = bannerSpec;
  if (!initialised || position < 0 || position > 5 || !BannerSpecFor(size, width, height, spec)) {
    engine::Log::Warning("IronSource stand-in: a banner of size " + std::to_string(size) + " (" +
                         std::to_string(width) + " x " + std::to_string(height) + ") at position " +
                         std::to_string(position) + (initialised ? " cannot load" : " before init cannot load"));
    Send(callbacks.bannerDidLoad, {false});
    return {};
  }
  spec.position = static_cast<BannerPlace>(position);
  spec.insideSafeArea = platform::GkIronSourceSettings::Instance().isNeedUseSafeArea;
  bannerSpec = spec;
  // The banner object is created once and reused by later loads. Its click handler looks up
  // bannerClick when clicked, so callbacks set after the load are still honoured.
  if (!banner) {
    std::weak_ptr<IronSourceStandIn> weak = shared_from_this();
    banner = MediationBanner::Create("IronSourceBanner", [weak] {
      if (auto self = weak.lock()) self->Send(self->callbacks.bannerClick, {});
    });
  }
  banner->SetSpec(bannerSpec);
  // Reset first, so that a second load starts a fresh request instead of being taken as already
  // loading or ready. bannerDidLoad(true) follows from Tick when the new fill completes.
  bannerFill.Reset();
  bannerFill.Request(Now());
  RefreshBanner();
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ValidateIntegration(const Args&) {
  engine::Log::Info(std::string("IronSource stand-in: integration check: SDK ") + VERSION +
                    ", no adapters on this build, consent " + (consent ? "given" : "refused"));
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ShowVideo(const Args&) {
  ShowFullScreen(AdKind::Rewarded);
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ShowInterstitial(const Args&) {
  ShowFullScreen(AdKind::Interstitial);
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::FetchInterstitial(const Args&) {
  if (!initialised) {
    engine::Log::Warning("IronSource stand-in: an interstitial fetched before init is not loaded");
    return {};
  }
  interstitial.Request(Now());  // already loading, ready or showing: nothing new
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ShowBanner(const Args&) {
  // The wish is remembered even with no banner loaded: a show before the load takes effect when
  // Tick sees the fill complete.
  bannerWanted = true;
  RefreshBanner();
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::HideBanner(const Args&) {
  bannerWanted = false;
  RefreshBanner();
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ShowOfferwall(const Args&) {
  // offerwallReady is set by Tick, so this also covers calls before Init. An offerwall that is
  // already open makes Busy true and refuses a second one.
  if (!offerwallReady || Busy()) {
    engine::Log::Info(std::string("IronSource stand-in: the offerwall cannot show ") +
                      (offerwallReady ? "while an ad is up" : "before it is initialised"));
    Send(callbacks.offerwallPresent, {false});
    return {};
  }
  std::weak_ptr<IronSourceStandIn> weak = shared_from_this();
  offerwall = OfferwallOverlay::Show(
      DefaultOffers(), totalCredits,
      [weak](int index) {
        if (auto self = weak.lock()) self->CompleteOffer(index);
      },
      [weak] {
        // Clearing the reference on close is what frees the shared slot for the next ad or
        // offerwall.
        if (auto self = weak.lock()) self->offerwall = nullptr;
      });
  Send(callbacks.offerwallPresent, {true});
  return {};
}

IronSourceStandIn::Value IronSourceStandIn::ReceiveCredits(const Args&) {
  if (!offerwallReady) {
    engine::Log::Info("IronSource stand-in: no credits before the offerwall is initialised");
    return {};
  }
  // Reports the running total, not what was earned since the last call, so asking twice gives the
  // same number; the false flag marks it as not the first check.
  Send(callbacks.offerwallCredits, {std::int32_t{totalCredits}, false});
  return {};
}

void IronSourceStandIn::CompleteOffer(int index) {
  OfferwallOverlay* wall = offerwall.Get();
  // The wall may have gone and the index comes from its UI, so both are checked before the offer
  // is read.
  if (!wall || index < 0 || index >= static_cast<int>(wall->Offers().size())) return;
  // The callback carries the new total: with 50 credits and an offer worth 80, it sends 130. The
  // wall's own display is updated first.
  totalCredits += wall->Offers()[static_cast<std::size_t>(index)].credits;
  wall->SetTotal(totalCredits);
  Send(callbacks.offerwallCredits, {std::int32_t{totalCredits}, false});
}

void IronSourceStandIn::ShowFullScreen(AdKind kind) {
  const bool rewarded = kind == AdKind::Rewarded;
  AdFill& fill = rewarded ? video : interstitial;
  const JavaProxyPtr& present = rewarded ? callbacks.videoPresent : callbacks.interstitialPresent;
  // Busy is tested first because fill.Show() changes the fill: asked in the other order, a ready
  // ad would be used up while another one blocks it.
  if (Busy() || !fill.Show()) {
    engine::Log::Info(std::string("IronSource stand-in: no ") + (rewarded ? "video" : "interstitial") +
                      (Busy() ? " while another ad is up" : " is ready"));
    Send(present, {false});
    return;
  }
  std::weak_ptr<IronSourceStandIn> weak = shared_from_this();
  showing = AdOverlay::Show(kind, rewarded ? options.rewardedSeconds : options.interstitialSeconds, options.autoClose,
                            [weak, kind](const std::string&) {
                              if (auto self = weak.lock()) self->FullScreenClosed(kind);
                            });
  // Clicks are hooked up once the overlay exists. A click only reports; it neither closes the ad
  // nor counts as watching it.
  OnCardClick(showing.Get(), [weak, rewarded] {
    if (auto self = weak.lock())
      self->Send(rewarded ? self->callbacks.videoClicked : self->callbacks.interstitialClicked, {});
  });
  Send(present, {true});
}

void IronSourceStandIn::FullScreenClosed(AdKind kind) {
  // Called by the overlay as it closes, so its model still tells whether it was watched.
  const bool watched = showing && showing->Model().Finished();
  // Cleared before the dismiss callback is sent, so Busy is already false when the game reacts by
  // showing the next ad.
  showing = nullptr;
  const double now = Now();
  if (kind == AdKind::Rewarded) {
    // Closed must come before Request: it ends the showing state, in which a request would be
    // ignored, and gives the fill the time from which the refill wait runs.
    video.Closed(now);
    video.Request(now);  // the SDK loads the next video by itself
    Send(callbacks.videoDismiss, {watched});
  } else {
    // No new request here: the next interstitial waits until the game fetches one.
    interstitial.Closed(now);
    Send(callbacks.interstitialDismiss, {});
  }
}

void IronSourceStandIn::RefreshBanner() {
  // Shown only if wanted and filled, so callers can change either condition and call this in any
  // order; without a banner object it does nothing.
  if (MediationBanner* b = banner.Get()) b->SetVisible(bannerWanted && bannerFill.Available());
}

void IronSourceStandIn::Tick() {
  const double now = Now();
  // The result is dropped on purpose of the callback set: there is no video-loaded callback, and
  // the game polls METHOD_IS_VIDEO_AVAILABLE instead.
  video.Update(now);
  if (interstitial.Update(now)) Send(callbacks.interstitialLoaded, {});
  if (bannerFill.Update(now)) {
    Send(callbacks.bannerDidLoad, {true});
    RefreshBanner();
  }
  // offerwallReady doubles as the guard that makes this run once. Initialised is sent before the
  // credits, and this is the one place where the credits flag is true.
  if (initialised && !offerwallReady && now >= offerwallReadyAt) {
    offerwallReady = true;
    Send(callbacks.offerwallInitialised, {true});
    Send(callbacks.offerwallCredits, {std::int32_t{totalCredits}, true});
  }
}

}  // namespace desktop
