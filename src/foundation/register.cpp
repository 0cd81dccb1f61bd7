#include "foundation/register.h"

#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "foundation/custom_gui.h"
#include "foundation/pool/object_pool.h"
#include "foundation/scheduler.h"

namespace foundation {

void RegisterFoundationTypes() {
  engine::ComponentRegistry::Register<Scheduler>();
  engine::ComponentRegistry::Register<CustomGUI>();
  engine::ComponentRegistry::Register<GUIDebug>();
  engine::ComponentRegistry::Register<ObjectPool>();
  engine::ComponentRegistry::Register<PoolManager>();
  engine::ComponentRegistry::Register<PoolableObjectInfo>();
}

void AddFoundationStartupHooks() {
  engine::Application::AddStartupHook([] { CustomGUI::EnsureCreated(); });
}

}  // namespace foundation
