/*
 * Turns the game's JSON commands into ad overlays, a banner strip or the privacy page, and sends
 * the close messages back to the registered listener. A command enters through the bridge handlers
 * set in Attach and is parsed by receiveKyroMessage; an ad must then pass the checks in Show. When
 * the overlay reports back, its callback records the time for the pacing and hands the message to
 * Answer, which reaches the listener through Deliver, either directly or on the answer thread.
 * That thread shares the listener, so it is read and written under the mutex.
 */
#include "desktop/publisher_activity.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/web/web.h"

namespace desktop {

namespace {
constexpr std::size_t kMaxMessageBytes = 64 * 1024;
}

// With the default rules an interstitial is refused at 179.9 s and allowed at 180; after one that
// closed at 200 the next is allowed from 260. A negative last time means no such ad has closed
// yet, so its rule is skipped.
bool AdPacing::MayShowInterstitial(double now) const {
  if (now < rules.firstPlaySeconds) return false;
  if (lastInterstitial >= 0.0 && now - lastInterstitial < rules.afterInterstitialSeconds) return false;
  if (lastRewarded >= 0.0 && now - lastRewarded < rules.afterRewardedSeconds) return false;
  return true;
}

void AdPacing::Closed(AdKind kind, double now) {
  (kind == AdKind::Interstitial ? lastInterstitial : lastRewarded) = now;
}

std::shared_ptr<PublisherActivity> PublisherActivity::Create(PublisherOptions options) {
  return std::shared_ptr<PublisherActivity>(new PublisherActivity(std::move(options)));
}

// The member `options` is declared before `pacing`, so `pacing` reads the moved-in member; `o` is
// already emptied by then.
PublisherActivity::PublisherActivity(PublisherOptions o) : options(std::move(o)), pacing(options.pacing) {}

PublisherActivity::~PublisherActivity() = default;

platform::JavaRef PublisherActivity::Attach(DesktopJava& java) {
  std::weak_ptr<PublisherActivity> weak = shared_from_this();
  java.OnInstance(CLASS_NAME, "setListener", [weak](const platform::JavaArgs& args) -> platform::JavaValue {
    auto self = weak.lock();
    if (!self) return {};
    auto* p = args.size() == 1 ? std::get_if<platform::JavaProxyPtr>(&args[0]) : nullptr;
    if (!p || !*p || (*p)->JavaInterface() != LISTENER_INTERFACE) {
      engine::Log::Warning("Publisher: setListener needs an ExActivityListener; ignored");
      return {};
    }
    self->setListener(*p);
    return {};
  });
  java.OnInstance(CLASS_NAME, "receiveKyroMessage", [weak](const platform::JavaArgs& args) -> platform::JavaValue {
    auto self = weak.lock();
    if (!self) return {};
    auto* s = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
    if (!s) {
      engine::Log::Warning("Publisher: receiveKyroMessage needs one text; ignored");
      return {};
    }
    self->receiveKyroMessage(*s);
    return {};
  });
  // The handlers above hold only weak pointers. This is the owning reference, without which
  // commands would be dropped silently once the caller let go of the activity.
  java.Keep(shared_from_this());
  return java.NewObject(CLASS_NAME);
}

void PublisherActivity::setListener(platform::JavaProxyPtr l) {
  std::lock_guard lock(mutex);
  listener = std::move(l);
}

void PublisherActivity::receiveKyroMessage(const std::string& message) {
  engine::Json j;
  if (!engine::ParseJsonSafely(message, j, kMaxMessageBytes, 8) || !j.is_object()) {
    engine::Log::Warning("Publisher: a command that is not a JSON object was ignored");
    return;
  }
  // A missing key or a value that is not text reads as empty, so {"cmd":6} with a bare number ends
  // up as an unknown command.
  auto text = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string cmd = text("cmd");
  if (cmd == "2") {
    initialised = true;
    exitFlag = text("exit") == "1";
    engine::Log::Info(std::string("Publisher: ads initialised") + (exitFlag ? " (force exit on)" : ""));
  } else if (cmd == "5") {
    engine::Log::Info("Publisher: more games (nothing to show on this build)");
  } else if (cmd == "6") {
    Show(AdKind::Rewarded);
  } else if (cmd == "7") {
    Show(AdKind::Interstitial);
  } else if (cmd == "10") {
    if (!banner) banner = AdBanner::Show();
  } else if (cmd == "11") {
    if (auto* b = banner.Get()) engine::Destroy(b->GetGameObject());
    banner = nullptr;
  } else if (cmd == "30") {
    OpenPrivacyPage();
  } else {
    engine::Log::Warning("Publisher: unknown command '" + cmd + "' ignored");
  }
}

void PublisherActivity::Show(AdKind kind) {
  // No answer is sent here, unlike the pacing refusal below. Nothing in this class resets
  // `showing`, so later ads depend on the reference testing false once its overlay is gone.
  if (showing) {
    engine::Log::Info("Publisher: an ad is already showing; the request is refused");
    return;
  }
  if (kind == AdKind::Interstitial && !pacing.MayShowInterstitial(engine::Time::TimeSinceStart())) {
    engine::Log::Info("Publisher: no interstitial this soon; answered as not shown");
    Answer(R"({"cmd":"9","flag":"0"})");
    return;
  }
  float seconds = kind == AdKind::Rewarded ? options.rewardedSeconds : options.interstitialSeconds;
  std::weak_ptr<PublisherActivity> weak = shared_from_this();
  // The time is taken at closing and stored before the answer goes out, so a listener that asks
  // for another ad at once already meets the new pacing.
  showing = AdOverlay::Show(kind, seconds, options.autoClose, [weak, kind](const std::string& message) {
    if (auto self = weak.lock()) {
      self->pacing.Closed(kind, engine::Time::TimeSinceStart());
      self->Answer(message);
    }
  });
}

void PublisherActivity::OpenPrivacyPage() {
  std::filesystem::path page = options.privacyPage;
  if (page.empty()) page = engine::Runtime::Current().AssetsDir() / "desktop" / "privacy.html";
  engine::Web::OpenLocalFile(page);
}

void PublisherActivity::Answer(std::string message) {
  if (options.answerOnMainThread) {
    Deliver(message);
    return;
  }
  // Delivered from the publisher's own thread, as the Java side does; the listener hands it on.
  answers.Post([this, message = std::move(message)] { Deliver(message); });
}

void PublisherActivity::Deliver(const std::string& message) {
  platform::JavaProxyPtr l;
  {
    // The pointer is copied under the lock but invoked outside it: a listener may call setListener
    // during its own call without blocking on this mutex.
    std::lock_guard lock(mutex);
    l = listener;
  }
  if (!l || !l->Invoke("sendToKyro", {message})) engine::Log::Warning("Publisher: no listener for " + message);
}

bool PublisherActivity::WaitForAnswers(int timeoutMs) { return answers.WaitIdle(timeoutMs); }

}  // namespace desktop
