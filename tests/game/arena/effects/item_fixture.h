// A runtime with every module the arena items use registered, and templates made from
// object JSON under made-up asset paths, so templates can name each other by path.
//   auto shell = MakeTemplate("test/shell.json", {{"name", "Shell"}, {"components", ...}});
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "foundation/register.h"
#include "game/arena/register.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"
#include "tween/register.h"

namespace game::testing {

class ArenaItemTest : public pinata_testing::RuntimeTest {
 protected:
  ArenaItemTest() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    foundation::RegisterFoundationTypes();
    tween::RegisterTweenTypes();
    platform::RegisterPlatformTypes();
    game::RegisterArenaTypes();
  }

  static std::shared_ptr<engine::Prefab> MakeTemplate(const std::string& path, const engine::Json& root) {
    auto prefab = std::make_shared<engine::Prefab>(engine::BuildObjectTree(root, path));
    engine::AssetDatabase::Put(path, prefab);
    return prefab;
  }

  // A particle effect template of `duration` seconds, put under `path`.
  static std::shared_ptr<engine::Prefab> MakeEffect(const std::string& path, float duration) {
    return MakeTemplate(
        path,
        {{"name", "Fx"},
         {"components",
          {{{"type", "ParticleSystem"}, {"duration", duration}, {"burstCount", 4}}, {{"type", "ParticleEffect"}}}}});
  }
};

}  // namespace game::testing
