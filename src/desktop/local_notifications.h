// The library's local-notification class as this desktop build provides it: reminders
// are recorded (the debug overlay lists them, the debug log names each one), never handed
// to the system.
//   auto reminders = LocalNotificationStandIn::Create(java);   // InstallDesktopStandIns does it
//   for (const auto& r : reminders->Scheduled()) Show(r.text, r.FireAt());
// Schedule adds one reminder; Cancel withdraws every reminder of an identifier. Malformed
// calls (wrong argument types) are logged and ignored.
// Does not do: deliver a reminder when its moment comes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_java.h"
#include "engine/core/clock.h"

namespace desktop {

struct RecordedReminder {
  std::string id;
  std::string text;
  std::int64_t fireAtUnixMillis = 0;  // UTC
  std::string icon;
  // The moment in local time, in the runtime clock's zone.
  [[nodiscard]] engine::DateTime FireAt() const;
};

class LocalNotificationStandIn : public std::enable_shared_from_this<LocalNotificationStandIn> {
 public:
  // Registers the handlers on `java` (which keeps the stand-in) and a "Reminders" page on
  // the debug overlay.
  static std::shared_ptr<LocalNotificationStandIn> Create(DesktopJava& java);

  [[nodiscard]] const std::vector<RecordedReminder>& Scheduled() const { return scheduled; }
  // The overlay page: one line per recorded reminder.
  void DrawDebugPage() const;

 private:
  void Attach(DesktopJava& java);
  std::vector<RecordedReminder> scheduled;
};

}  // namespace desktop
