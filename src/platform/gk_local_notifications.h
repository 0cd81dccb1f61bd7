// Local reminders through the library's Java half: schedule a text at a moment under an
// identifier, withdraw every reminder of an identifier. The notification icon comes from
// the library's settings asset (GkNotificationSettings.iconFileName).
//   GkLocalNotificationManager::Schedule("NOTIFICATIONS", "Your gift is ready", DateTime::Now().AddSeconds(3600));
//   GkLocalNotificationManager::Cancel("NOTIFICATIONS");
// Java methods: "GkLocalNotificationManagerSchedule" (String id, String text, long fire
// time in milliseconds since 1970 UTC, String icon file) and
// "GkLocalNotificationManagerCancel" (String id). A phone build's Java half hands them to
// the system; the desktop stand-in records them and schedules nothing.
// Does not do: repeating reminders, or report whether a reminder was delivered.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "foundation/settings_singleton.h"

namespace platform {

// The library's notification settings: assets/Resources/GkNotificationSettings.json, else
// these defaults.
class GkNotificationSettings : public foundation::SettingsSingleton<GkNotificationSettings> {
  PINATA_TYPE(GkNotificationSettings)
 public:
  std::string iconFileName = "notification_icon";
  void Fields(engine::FieldVisitor& v) override { v("iconFileName", iconFileName); }
};

class GkLocalNotificationManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkLocalNotificationManager";
  static constexpr const char* METHOD_SCHEDULE = "GkLocalNotificationManagerSchedule";
  static constexpr const char* METHOD_CANCEL = "GkLocalNotificationManagerCancel";

  // `when` in any kind; it is passed as the UTC instant.
  static void Schedule(const std::string& id, const std::string& text, engine::DateTime when);
  static void Cancel(const std::string& id);
};

}  // namespace platform
