// Fuzz entry: arbitrary bytes as a message from the publisher's Java side and as a
// switching-state answer. Built into ads_tests (the seed corpus is replayed by a test) and,
// with clang, into a libFuzzer binary.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ads_manager_info.h"
#include "ads/const.h"
#include "ads/messages.h"
#include "engine/core/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));

  ads::RemoteSwitches switches;
  (void)ads::DecodeSwitchAnswer(text, switches);

  engine::GameObject* go = engine::GameObject::Create("Ads");
  go->SetActive(false);
  auto* bridge = go->AddComponent<ads::AdsManagerInfo>();
  bridge->SetHasAd(false);
  bridge->SetRequestServerOnStart(false);
  go->SetActive(true);
  int runs = 0;
  bridge->AddInsertScreenAds([&runs] { ++runs; });
  bridge->ReceiveJavaMessage(text);
  return 0;
}
