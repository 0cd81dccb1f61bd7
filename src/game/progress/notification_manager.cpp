/*
 * Keeps a pair of local reminders in step with the player's leaving. Init hooks the lifecycle
 * events once per runtime; a lost focus or a quit then runs Register, which works out both
 * moments, cancels the earlier pair and schedules a new one. Every scheduled date goes through
 * VerifyDate.
 */
#include "game/progress/notification_manager.h"

#include "engine/core/runtime.h"
#include "foundation/localisation/lang.h"
#include "foundation/utils/time_span.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/lifecycle_link.h"
#include "game/progress/offline_reward.h"
#include "platform/gk_local_notifications.h"

namespace game {
namespace {

struct NotificationState {
  bool initialized = false;
};

}  // namespace

void NotificationManager::Init() {
  auto& s = engine::Runtime::Current().Module<NotificationState>();
  if (s.initialized) return;  // a second controller must not prepare every reminder twice
  s.initialized = true;
  LifecycleLink::OnGameFocus().Subscribe([](bool focus) { OnFocus(focus); });
  // A quit that follows a lost focus registers a second time; the cancel inside Register keeps the
  // reminders from piling up.
  LifecycleLink::OnGameQuit().Subscribe([] { Register(); });
}

bool NotificationManager::IsInitialized() { return engine::Runtime::Current().Module<NotificationState>().initialized; }

void NotificationManager::OnFocus(bool focus) {
  if (!focus) Register();
}

void NotificationManager::Register() {
  // Reading the bank's moment first is what makes this the offline bank's first use.
  engine::DateTime bankFull = OfflineReward::GetFullReward();
  engine::DateTime giftReady = DailyGifts::GetTime();
  Unregister();
  const auto& lang = foundation::Lang::Instance();
  // Both reminders share one key, so the single cancel in Unregister covers the pair.
  RegisteLocalNotification(key, lang.getWord(BANK_TEXT_KEY), bankFull);
  RegisteLocalNotification(key, lang.getWord(GIFT_TEXT_KEY), giftReady);
}

void NotificationManager::Unregister() { UnregisteLocalNotifications(key); }

void NotificationManager::RegisteLocalNotification(std::string_view notificationKey, const std::string& text,
                                                   engine::DateTime date) {
  platform::GkLocalNotificationManager::Schedule(std::string(notificationKey), text, VerifyDate(date));
}

void NotificationManager::UnregisteLocalNotifications(std::string_view notificationKey) {
  platform::GkLocalNotificationManager::Cancel(std::string(notificationKey));
}

engine::DateTime NotificationManager::VerifyDate(engine::DateTime nextNotificationTime) {
  int hour = nextNotificationTime.Hour();
  // Adding whole hours keeps minutes and seconds: 03:25 gets 10 - 3 = 7 hours and becomes 10:25,
  // while 10:00 stays.
  if (hour < MIN_NOTIFICATION_HOUR)
    return nextNotificationTime.AddTicks((MIN_NOTIFICATION_HOUR - hour) * foundation::TimeSpan::TicksPerHour);
  return nextNotificationTime;
}

}  // namespace game
