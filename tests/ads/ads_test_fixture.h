// A runtime with a recording Java bridge whose player class holds a publisher activity,
// and helpers to make the ads bridge and read what it sent.
#pragma once

#include <gtest/gtest.h>

#include "ads/ads_manager_info.h"
#include "ads/register.h"
#include "desktop/recording_java.h"
#include "testing/runtime_fixture.h"

namespace ads_testing {

class AdsTest : public pinata_testing::RuntimeTest {
 protected:
  AdsTest() {
    ads::RegisterAdsTypes();
    activity = java->MakeObject("com.publisher.AdActivity");
    java->SetStatic(ads::AdsManagerInfo::PLAYER_CLASS, ads::AdsManagerInfo::CURRENT_ACTIVITY_FIELD, activity);
    platform::JavaBridge::Install(java);
  }

  // A bridge on a fresh object; `hasAd` false runs it without Java. The switch request is
  // left to the test.
  ads::AdsManagerInfo* MakeBridge(bool hasAd = true) {
    engine::GameObject* go = engine::GameObject::Create("AdsManagerInfo");
    go->SetActive(false);
    auto* bridge = go->AddComponent<ads::AdsManagerInfo>();
    bridge->SetHasAd(hasAd);
    bridge->SetRequestServerOnStart(false);
    go->SetActive(true);
    return bridge;
  }

  // The texts given to the activity's receiveKyroMessage, in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (auto& c : java->CallsTo("receiveKyroMessage")) {
      EXPECT_EQ(c.className, "com.publisher.AdActivity");
      EXPECT_EQ(c.args.size(), 1u);
      out.push_back(platform::JavaAs<std::string>(c.args.at(0)));
    }
    return out;
  }

  std::shared_ptr<desktop::RecordingJava> java = std::make_shared<desktop::RecordingJava>();
  platform::JavaRef activity;
};

}  // namespace ads_testing
