// Installs what stands behind the Java bridges on this desktop build.
//   desktop::RegisterDesktopTypes();   // desktop/register.h
//   auto standIns = desktop::InstallDesktopStandIns({.autoClose = headless});
// After it: the engine's player class answers the publisher's activity as its current
// activity; the in-house library's classes used by the game (GkActivity,
// GkVibrationManager, GkPromoFetchManager, GkLocalNotificationManager,
// GkEeaLocationManager) have handlers, and so have its two mediation classes
// (GkIronSourceManager, GkAdmobManager), whose full-screen ads take the publisher's
// countdowns and auto-close, and play services (GkSocialGPGS with GkLocalUserGPGS and
// GkSavedGamesGPGS, keeping play-services.sqlite3 under the data dir); other classes and
// methods are logged once and answer defaults. The device services, the memory watcher and
// the worker-thread texture loader are installed too. Other stand-ins can be added with
// standIns.java->OnStatic(...).
// Does not do: create the ads bridge (the game scene carries AdsManagerInfo).
#pragma once

#include <memory>

#include "desktop/admob_stand_in.h"
#include "desktop/async_texture_loader.h"
#include "desktop/desktop_java.h"
#include "desktop/device_stand_ins.h"
#include "desktop/ironsource_stand_in.h"
#include "desktop/local_notifications.h"
#include "desktop/play_services.h"
#include "desktop/promo_stand_in.h"
#include "desktop/publisher_activity.h"

namespace desktop {

struct DesktopStandIns {
  std::shared_ptr<DesktopJava> java;
  std::shared_ptr<PublisherActivity> publisher;
  std::shared_ptr<PromoFetcherStandIn> promo;
  std::shared_ptr<IronSourceStandIn> ironSource;
  std::shared_ptr<AdmobStandIn> admob;
  std::shared_ptr<LocalNotificationStandIn> reminders;
  std::shared_ptr<DesktopDeviceServices> device;
  std::shared_ptr<AsyncTextureLoader> textureLoader;
  std::shared_ptr<PlayServices> playServices;
};

// Makes the stand-ins and installs them as the current runtime's Java bridge, the device
// services, the memory watcher and the worker-thread texture loader.
DesktopStandIns InstallDesktopStandIns(PublisherOptions publisherOptions = {}, EeaOptions eea = {});

}  // namespace desktop
