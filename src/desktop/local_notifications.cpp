/*
 * Records the reminders the game asks Android to schedule instead of handing them to a system
 * service. The Schedule and Cancel handlers change one `scheduled` list, and the overlay page
 * reads it. Create joins the parts: it makes the object, registers the handlers, then gives `java`
 * a share that keeps it alive.
 */
#include "desktop/local_notifications.h"

#include <algorithm>

#include "desktop/java_args.h"
#include "engine/core/log.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_gui.h"
#include "platform/gk_android_java.h"
#include "platform/gk_local_notifications.h"

namespace desktop {
namespace {

using platform::JavaArgs;
using platform::JavaValue;


}  // namespace

engine::DateTime RecordedReminder::FireAt() const {
  // Milliseconds become DateTime ticks before the epoch's ticks are added: with 10,000,000 ticks a
  // second, one millisecond is 10,000 ticks.
  constexpr std::int64_t kTicksPerMillisecond = engine::DateTime::TicksPerSecond / 1000;
  engine::DateTime utc{engine::DateTime::UnixEpochTicks + fireAtUnixMillis * kTicksPerMillisecond, engine::DateTimeKind::Utc};
  return utc.ToLocalTime();
}

std::shared_ptr<LocalNotificationStandIn> LocalNotificationStandIn::Create(DesktopJava& java) {
  auto standIn = std::make_shared<LocalNotificationStandIn>();
  standIn->Attach(java);
  java.Keep(standIn);
  std::weak_ptr<LocalNotificationStandIn> weak = standIn;
  foundation::CustomGUI::OnDebugGUI().Subscribe([weak] {
    if (auto s = weak.lock()) s->DrawDebugPage();
  });
  return standIn;
}

void LocalNotificationStandIn::Attach(DesktopJava& java) {
  using platform::GkLocalNotificationManager;
  const std::string cls = platform::GkAndroidJavaSingletone<GkLocalNotificationManager>::ClassName();
  // Needs an object already owned by a shared_ptr, as Create makes it; otherwise this pointer is
  // empty and the handlers record nothing.
  std::weak_ptr<LocalNotificationStandIn> weak = weak_from_this();
  java.OnStatic(cls, GkLocalNotificationManager::METHOD_SCHEDULE, [weak](const JavaArgs& a) {
    RecordedReminder r;
    if (!ReadArgs(a, r.id, r.text, r.fireAtUnixMillis, r.icon)) {
      engine::Log::Warning("GkLocalNotification: Schedule needs (String, String, long, String); ignored");
      return JavaValue{};
    }
    // Logged before the push below, which moves the strings out of `r`.
    engine::Log::Debug("GkLocalNotification: reminder '" + r.text + "' for " + r.FireAt().ToString() +
                       " (recorded; the desktop schedules nothing)");
    if (auto s = weak.lock()) s->scheduled.push_back(std::move(r));
    return JavaValue{};
  });
  java.OnStatic(cls, GkLocalNotificationManager::METHOD_CANCEL, [weak](const JavaArgs& a) {
    std::string id;
    if (!ReadArgs(a, id)) {
      engine::Log::Warning("GkLocalNotification: Cancel needs (String); ignored");
      return JavaValue{};
    }
    // An unknown identifier removes nothing; an identifier scheduled twice loses both entries.
    if (auto s = weak.lock())
      std::erase_if(s->scheduled, [&](const RecordedReminder& r) { return r.id == id; });
    return JavaValue{};
  });
}

void LocalNotificationStandIn::DrawDebugPage() const {
  if (engine::DebugGui::BeginWindow("Reminders")) {
    if (scheduled.empty()) engine::DebugGui::Label("none prepared yet (they are made when the game loses focus)");
    for (const RecordedReminder& r : scheduled) engine::DebugGui::Label(r.FireAt().ToString() + "  " + r.text);
  }
  engine::DebugGui::EndWindow();
}

}  // namespace desktop
