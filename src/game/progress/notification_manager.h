// The game's reminders: when the player leaves (focus lost or quit), the moment the
// offline bank will be full (now + 180 minutes) and the moment the next daily gift is due
// (now + 24 hours), each moved out of the night (00:00-09:59 becomes the same minute of
// the 10 o'clock hour), are handed to the library's local-notification manager under the
// identifier "NOTIFICATIONS", replacing the previous pair.
//   NotificationManager::Init();   // once, by the session controller when it is created
//   DateTime fire = NotificationManager::VerifyDate(DateTime::Now());
// Local wall-clock time throughout. The first Register of a run is also the first use of
// the offline bank when nothing used it before, which banks the time since its stamp.
// Does not do: deliver anything itself; on the desktop the stand-in records the reminders.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/clock.h"

namespace game {

class NotificationManager {
 public:
  static constexpr std::string_view key = "NOTIFICATIONS";
  static constexpr int MIN_NOTIFICATION_HOUR = 10;
  static constexpr int MAX_NOTIFICATION_HOUR = 23;
  static constexpr int HOURS_IN_DAY = 24;
  // Phrase keys of the two reminder texts (Lang).
  static constexpr std::string_view BANK_TEXT_KEY = "REMINDER BANK FULL";
  static constexpr std::string_view GIFT_TEXT_KEY = "REMINDER GIFT READY";

  // Subscribes OnFocus and Register to the lifecycle events; later calls do nothing.
  static void Init();
  // Lost: Register; gained: nothing.
  static void OnFocus(bool focus);
  // Withdraws the previous reminders and prepares the offline-bank and daily-gift ones.
  static void Register();
  static void Unregister();
  // `date` passes through VerifyDate before it is handed on.
  static void RegisteLocalNotification(std::string_view notificationKey, const std::string& text, engine::DateTime date);
  static void UnregisteLocalNotifications(std::string_view notificationKey);
  // The night-hours rule: an hour before 10 moves to the same minute and second of the
  // 10 o'clock hour of that day; every other moment stays.
  [[nodiscard]] static engine::DateTime VerifyDate(engine::DateTime nextNotificationTime);

  [[nodiscard]] static bool IsInitialized();
};

}  // namespace game
