/*
 * Guards initialization behind consent; quitting is only requested, so the false result must stop
 * the caller.
 */
#include "platform/mediation.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace platform::mediation {

bool ConsentGiven(bool isConsentSpecified) {
  if (isConsentSpecified) return true;
  engine::Log::Error(kConsentError);
  engine::Application::Quit();
  return false;
}

}  // namespace platform::mediation
