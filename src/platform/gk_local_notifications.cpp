/*
 * Turns reminder requests into static Java calls made through GkAndroidJavaSingletone.
 */
#include "platform/gk_local_notifications.h"

#include "platform/gk_android_java.h"

namespace platform {

void GkLocalNotificationManager::Schedule(const std::string& id, const std::string& text, engine::DateTime when) {
  constexpr std::int64_t kTicksPerMillisecond = engine::DateTime::TicksPerSecond / 1000;
  // Converts to UTC before subtracting the epoch, so the epoch itself gives 0 and one hour after
  // it gives 3600000; the integer division drops any part of a millisecond.
  std::int64_t millis = (when.ToUniversalTime().ticks - engine::DateTime::UnixEpochTicks) / kTicksPerMillisecond;
  GkAndroidJavaSingletone<GkLocalNotificationManager>::CallStatic(METHOD_SCHEDULE, id, text, millis,
                                                                  GkNotificationSettings::Instance().iconFileName);
}

void GkLocalNotificationManager::Cancel(const std::string& id) {
  GkAndroidJavaSingletone<GkLocalNotificationManager>::CallStatic(METHOD_CANCEL, id);
}

}  // namespace platform
