// The desktop stand-in of the library's local notifications: what the game schedules is
// recorded with its local moment and named in the debug log, a withdrawal removes every
// reminder of its identifier, and a call of the wrong shape is logged and changes nothing.
#include <gtest/gtest.h>

#include "desktop/desktop_stand_ins.h"
#include "platform/gk_android_java.h"
#include "platform/gk_local_notifications.h"
#include "testing/runtime_fixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using platform::GkLocalNotificationManager;

class ReminderStandInTest : public pinata_testing::RuntimeTest {
 protected:
  ReminderStandInTest() {
    Clock().SetOffsetSeconds(3600);
    standIns = desktop::InstallDesktopStandIns();
  }
  desktop::DesktopStandIns standIns;
};

TEST_F(ReminderStandInTest, RecordsWithdrawsAndIgnoresMalformedCalls) {
  DateTime at = DateTime::FromYmd(2026, 5, 1, 10, 30, 0, DateTimeKind::Local);
  GkLocalNotificationManager::Schedule("NOTIFICATIONS", "bank", at);
  GkLocalNotificationManager::Schedule("OTHER", "kept", at.AddSeconds(60));
  GkLocalNotificationManager::Schedule("NOTIFICATIONS", "gift", at.AddSeconds(86400));
  ASSERT_EQ(standIns.reminders->Scheduled().size(), 3u);
  EXPECT_EQ(standIns.reminders->Scheduled()[0].FireAt().ToString(), "2026-05-01 10:30:00");
  EXPECT_EQ(standIns.reminders->Scheduled()[0].icon, "notification_icon");
  EXPECT_TRUE(log.Contains("reminder 'gift' for 2026-05-02 10:30:00"));

  GkLocalNotificationManager::Cancel("NOTIFICATIONS");
  ASSERT_EQ(standIns.reminders->Scheduled().size(), 1u);
  EXPECT_EQ(standIns.reminders->Scheduled()[0].text, "kept");

  platform::GkAndroidJavaSingletone<GkLocalNotificationManager>::CallStatic(GkLocalNotificationManager::METHOD_SCHEDULE,
                                                                            std::string("x"), 5);
  EXPECT_TRUE(log.Contains("Schedule needs (String, String, long, String); ignored"));
  EXPECT_EQ(standIns.reminders->Scheduled().size(), 1u);
}

}  // namespace
