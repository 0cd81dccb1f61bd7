/*
 * Replaces phone services on a desktop: popups, sharing, low-memory warnings and the question
 * whether the user is in the EEA. Popups and shares become dialogs, clipboard text and PNG files,
 * with the outcome kept in fields. The memory watcher polls the available memory and raises a
 * warning when it falls below a threshold. The EEA handlers share one state object and deliver
 * their answer later on the main thread, using the locale helpers when no fixed answer is
 * configured.
 */
#include "desktop/device_stand_ins.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/system_dialogs.h"
#include "engine/render/texture.h"
#include "foundation/main_thread.h"
#include "platform/device_managers.h"
#include "platform/gk_android_java.h"
#include "platform/privacy.h"

namespace desktop {

namespace {

// Reads up to `cap` bytes without asking for the file's size, because files under /proc report a
// size of 0. A file that cannot be opened gives an empty string.
std::string ReadCapped(const char* path, std::size_t cap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string s(cap, '\0');
  in.read(s.data(), static_cast<std::streamsize>(cap));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
}

}  // namespace

// "de_at.UTF-8" gives "AT", while "C" and "en" have no underscore and give an empty string.
std::string TerritoryOfLocale(std::string_view locale) {
  auto us = locale.find('_');
  // Two characters must follow the underscore: in "en_U" it is at 2, and 2 + 3 exceeds the length
  // 4.
  if (us == std::string_view::npos || us + 3 > locale.size()) return {};
  std::string code(locale.substr(us + 1, 2));
  if (!std::isalpha(static_cast<unsigned char>(code[0])) || !std::isalpha(static_cast<unsigned char>(code[1]))) return {};
  // A third letter or digit means the part is not a two-letter code: "en_USA" is refused, while
  // "en_US.UTF-8" and "en_US@euro" pass.
  if (us + 3 < locale.size() && std::isalnum(static_cast<unsigned char>(locale[us + 3]))) return {};
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

std::string LocaleTerritory() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides, even when it names no territory:
    // LC_ALL=C gives an empty string although LANG may be de_DE.
    if (v && *v) return TerritoryOfLocale(v);
  }
  return {};
}

bool IsEeaCountry(std::string_view code) {
  // The 27 EU members followed by Iceland, Liechtenstein and Norway. The comparison is
  // case-sensitive, so codes must be in upper case, as TerritoryOfLocale returns them.
  static constexpr std::string_view kEea[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                              "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                              "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO"};
  return std::find(std::begin(kEea), std::end(kEea), code) != std::end(kEea);
}

std::optional<long long> MemAvailableKiB(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  auto at = meminfo.find(key);
  // The key has to begin a line, so a longer name that merely ends in it is not taken for it.
  if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return std::nullopt;
  std::size_t i = at + key.size();
  while (i < meminfo.size() && meminfo[i] == ' ') ++i;
  long long v = 0;
  std::size_t digits = 0;
  // At most 15 digits are read, which keeps the value below 10^15 and so within a long long.
  // "MemAvailable:   2048 kB" gives 2048.
  while (i < meminfo.size() && std::isdigit(static_cast<unsigned char>(meminfo[i])) && digits < 15) {
    v = v * 10 + (meminfo[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return v;
}

// ---- device services ---------------------------------------------------------------

std::shared_ptr<DesktopDeviceServices> DesktopDeviceServices::Install() {
  auto d = std::make_shared<DesktopDeviceServices>();
  d->messageBox = engine::SystemDialogs::ShowMessageBox;
  platform::DeviceServices::Install(d);
  return d;
}

void DesktopDeviceServices::ShowPopup(const std::string& title, const std::string& message,
                                      const std::vector<platform::PopupButton>& buttons, bool) {
  if (buttons.empty()) {
    // A box without buttons cannot be modal here: it is noted (and drawn by the debug page).
    shownWithoutButtons = title + ": " + message;
    engine::Log::Info("GkPopup (desktop): " + shownWithoutButtons);
    return;
  }
  std::vector<std::string> labels;
  // One label per button in the same order, so the pressed index fits both lists.
  for (const auto& b : buttons) labels.push_back(b.title.empty() ? "OK" : b.title);
  int pressed = messageBox ? messageBox(title, message, labels) : -1;
  // A negative or out-of-range answer, or no messageBox at all, counts as closing the popup, and
  // no callback is posted.
  if (pressed < 0 || static_cast<std::size_t>(pressed) >= buttons.size()) {
    lastAnswer = "closed";
    return;
  }
  lastAnswer = labels[static_cast<std::size_t>(pressed)];
  // Copied because the posted task runs later, when the caller's `buttons` may be gone.
  std::string name = buttons[static_cast<std::size_t>(pressed)].callbackName;
  // The device answers on its own turn, as the phone's UI thread would.
  foundation::MainThread::Current().Post([name] { platform::GkSystemPopupManager::PopUpManagerCallback(name); });
}

void DesktopDeviceServices::HidePopupWithoutButtons() { shownWithoutButtons.clear(); }

void DesktopDeviceServices::Share(const platform::ShareRequest& r) {
  // Text alone, address alone, or both joined by a space.
  lastSharedText = r.url.empty() ? r.text : (r.text.empty() ? r.url : r.text + " " + r.url);
  lastSharedPicture.clear();
  if (engine::SystemDialogs::SetClipboardText(lastSharedText))
    engine::Log::Info("GkSharing (desktop): copied to the clipboard: " + lastSharedText);
  else
    engine::Log::Info("GkSharing (desktop): no clipboard; shared text: " + lastSharedText);
  const auto& dataDir = engine::Runtime::Current().DataDir();
  // A picture in memory is preferred; the path is used only when there is no such picture or no
  // data directory to write it to.
  if (r.image && !r.image->Empty() && !dataDir.empty()) {
    // With an error code a failed directory creation does not throw; the result of SavePng then
    // decides whether a picture is recorded.
    std::error_code ec;
    std::filesystem::create_directories(dataDir / "shared", ec);
    auto file = dataDir / "shared" / ("share-" + std::to_string(++shares) + ".png");
    if (engine::SavePng(*r.image, file)) {
      lastSharedPicture = file;
      engine::Log::Info("GkSharing (desktop): picture written to " + file.string());
    }
  } else if (!r.imagePath.empty()) {
    lastSharedPicture = r.imagePath;
    engine::Log::Info("GkSharing (desktop): picture " + r.imagePath);
  }
}

// ---- memory ------------------------------------------------------------------------

void MemoryWatcher::EarlyUpdate() {
  // Unscaled time keeps the checks running while the game's time is stopped.
  elapsed += engine::Time::UnscaledDeltaTime();
  if (elapsed < intervalSeconds) return;
  // Reset to zero, not reduced by the interval, so one very long frame leads to a single check and
  // not to a series.
  elapsed = 0.0f;
  CheckNow();
}

bool MemoryWatcher::CheckNow() {
  std::string text = readMeminfo ? readMeminfo() : ReadCapped("/proc/meminfo", 64 * 1024);
  last = MemAvailableKiB(text);
  // An unreadable value leaves `below` as it was, so a failed read neither raises a warning nor
  // prepares the next one.
  if (!last) return false;
  bool now = *last < thresholdKiB;
  // Only the step from above to below raises. With a threshold of 1000, the readings 1200, 900,
  // 800, 1100, 950 warn at 900 and at 950. `below` must be updated after this comparison.
  bool raise = now && !below;
  below = now;
  if (raise) {
    engine::Log::Warning("GkMemory (desktop): " + std::to_string(*last / 1024) + " MiB available; memory warning");
    platform::GkMemoryWarningManager::MemoryWarningCallback();
  }
  return raise;
}

// ---- EEA ---------------------------------------------------------------------------

bool EeaStandIn::InEeaOrUnknown(EeaAnswer answer) {
  switch (answer) {
    case EeaAnswer::Yes: return true;
    case EeaAnswer::No: return false;
    case EeaAnswer::Unknown: return true;
    case EeaAnswer::FromLocale: {
      std::string c = LocaleTerritory();
      // A locale without a territory counts as being in the EEA, in line with the Unknown case.
      return c.empty() || IsEeaCountry(c);
    }
  }
  return true;
}

void EeaStandIn::Attach(DesktopJava& java, EeaOptions options) {
  using M = platform::GkEeaLocationManager;
  struct State {
    EeaOptions options;
    bool received = false;
  };
  auto state = std::make_shared<State>(State{options, false});
  // The bridge owns the state and the lambdas hold weak pointers, so a delayed task that outlives
  // the bridge finds it gone instead of touching freed memory.
  java.Keep(state);
  std::weak_ptr<State> weak = state;
  const std::string cls = platform::GkAndroidJavaSingletone<M>::ClassName();
  java.OnStatic(cls, M::METHOD_REQUEST_LOCATION, [weak](const platform::JavaArgs& a) {
    auto s = weak.lock();
    // The first argument is not inspected; the second must be exactly a float and the third a
    // callback that is not null.
    const float* limit = a.size() == 3 ? std::get_if<float>(&a[1]) : nullptr;
    const platform::JavaProxyPtr* cb = a.size() == 3 ? std::get_if<platform::JavaProxyPtr>(&a[2]) : nullptr;
    if (!s || !limit || !cb || !*cb) {
      engine::Log::Warning("GkEea (desktop): RequestLocation needs (String, float, callback); ignored");
      return platform::JavaValue{};
    }
    // The delay never exceeds the caller's limit: 5 s configured with a limit of 2 gives 2. The
    // inner max turns a negative limit into 0, because std::clamp requires its lower bound not to
    // exceed the upper one.
    float delay = std::clamp(s->options.delaySeconds, 0.0f, std::max(0.0f, *limit));
    // Worked out at the time of the request, not when the delay ends.
    bool answer = InEeaOrUnknown(s->options.answer);
    platform::JavaProxyPtr proxy = *cb;
    foundation::MainThread::Current().PostDelayed(delay, [weak, proxy, answer] {
      // Set before the callback is invoked, so code inside it that asks whether the answer was
      // received gets true.
      if (auto st = weak.lock()) st->received = true;
      proxy->Invoke("OnCallback", {answer});
    });
    return platform::JavaValue{};
  });
  java.OnStatic(cls, M::METHOD_IS_IN_EEA_OR_UNKNOWN, [weak](const platform::JavaArgs&) {
    auto s = weak.lock();
    // Answers true until a request has been answered, whatever the configured answer is; only
    // afterwards can it be false.
    return platform::JavaValue(!s || !s->received || InEeaOrUnknown(s->options.answer));
  });
  java.OnStatic(cls, M::METHOD_IS_RECEIVED, [weak](const platform::JavaArgs&) {
    auto s = weak.lock();
    return platform::JavaValue(s && s->received);
  });
}

}  // namespace desktop
