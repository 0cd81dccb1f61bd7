/*
 * Keeps the installed device services in a module of the current runtime, so each runtime has its
 * own set, and a lookup with no runtime or no slot gives null.
 */
#include "platform/device_services.h"

#include "engine/core/runtime.h"

namespace platform {

namespace {
struct DeviceServicesSlot {
  std::shared_ptr<DeviceServices> services;
};
}  // namespace

DeviceServices* DeviceServices::Current() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto* slot = rt->TryModule<DeviceServicesSlot>();
  return slot ? slot->services.get() : nullptr;
}

void DeviceServices::Install(std::shared_ptr<DeviceServices> services) {
  engine::Runtime::Current().Module<DeviceServicesSlot>().services = std::move(services);
}

}  // namespace platform
