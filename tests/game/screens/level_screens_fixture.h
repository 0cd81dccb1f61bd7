// A runtime with the UI, the level screens from their templates under a root canvas, and a
// publisher bridge on a recording Java fake (so ad requests can be read and answered).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager_info.h"
#include "ads/register.h"
#include "desktop/recording_java.h"
#include "engine/core/prefab.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "foundation/localisation/gcn.h"
#include "foundation/register.h"
#include "game/progress/configs.h"
#include "game/progress/register.h"
#include "game/screens/framework/framework.h"
#include "game/screens/register.h"
#include "game/screens/ui_level.h"
#include "game/screens/ui_level_result.h"
#include "testing/runtime_fixture.h"

namespace game::testing {

class LevelScreensTest : public pinata_testing::RuntimeTest {
 protected:
  LevelScreensTest() {
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    foundation::RegisterFoundationTypes();
    ads::RegisterAdsTypes();
    RegisterProgressTypes();
    RegisterScreenTypes();
    engine::RenderSystem::Get().SetOutputSize(1080, 1920);
    engine::Screen::SetSize(1080, 1920);
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
  }
  ~LevelScreensTest() override {
    engine::Screen::ClearSize();
    engine::Screen::ClearSafeArea();
  }

  template <class T>
  T* Load(const std::string& prefab) {
    auto p = engine::AssetDatabase::Load<engine::Prefab>(prefab);
    EXPECT_TRUE(p && p->Root()) << prefab;
    if (!p || !p->Root()) return nullptr;
    return engine::Instantiate(*p->Root(), canvas->GetTransform())->GetComponent<T>();
  }

  // The bridge on the recording fake: commands are recorded, nothing is answered.
  ads::AdsManagerInfo* MakeBridge() {
    auto activity = java->MakeObject("com.publisher.AdActivity");
    java->SetStatic(ads::AdsManagerInfo::PLAYER_CLASS, ads::AdsManagerInfo::CURRENT_ACTIVITY_FIELD, activity);
    platform::JavaBridge::Install(java);
    engine::GameObject* go = engine::GameObject::Create("AdsManagerInfo");
    go->SetActive(false);
    auto* bridge = go->AddComponent<ads::AdsManagerInfo>();
    bridge->SetRequestServerOnStart(false);
    go->SetActive(true);
    return bridge;
  }
  // The "cmd" of every command sent to the activity, in order.
  std::vector<std::string> SentCommands() const {
    std::vector<std::string> out;
    for (auto& c : java->CallsTo("receiveKyroMessage")) {
      engine::Json j = engine::Json::parse(platform::JavaAs<std::string>(c.args.at(0)));
      out.push_back(j.value("cmd", std::string()));
    }
    return out;
  }

  engine::GameObject* canvas = nullptr;
  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
};

}  // namespace game::testing
