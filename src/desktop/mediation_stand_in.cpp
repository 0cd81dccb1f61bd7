#include "desktop/mediation_stand_in.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace desktop {

MediationStandIn::MediationStandIn(std::string n, MediationOptions o) : name(std::move(n)), options(o), thread(name) {}

void MediationStandIn::EnsureTicking(std::function<void()> tick) {
  // The first function stays in use; one passed while the ticker exists is dropped.
  if (ticker) return;
  engine::GameObject* go = engine::GameObject::Create(name + "StandIn");
  go->MarkDontDestroyOnLoad();
  ticker = go->AddComponent<StandInTicker>();
  ticker->tick = std::move(tick);
}

double MediationStandIn::Now() { return engine::Time::UnscaledTime(); }

void MediationStandIn::BadArguments(const std::string& method, const char* expected) const {
  engine::Log::Warning(name + " stand-in: " + method + " needs " + expected + "; ignored");
}

}  // namespace desktop
