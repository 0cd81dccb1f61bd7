// Fuzz entry: arbitrary bytes as each text the desktop stand-ins of the Java side read: the
// promo service's offers answer (read through the stand-in as the offers file, then each
// placement's active unit handed on to the game side), a command to the publisher's
// activity, and the play-services catalog. Bad text must end as no offers, an ignored
// command or an empty catalog with a log line, never a crash.
// Built into desktop_tests (the seed corpus is replayed by a test) and, with clang, into a
// libFuzzer binary.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/play_services.h"
#include "desktop/promo_stand_in.h"
#include "desktop/publisher_activity.h"
#include "desktop/register.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "engine/web/web.h"
#include "platform/promo_fetch.h"

namespace {

const std::filesystem::path& InputFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pinata-fuzz-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data())) / "input.json";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(InputFile(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
  engine::RegisterCoreTypes();
  engine::RegisterUiTypes();
  desktop::RegisterDesktopTypes();
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));
  engine::Web::SetOpenUrlEnabled(false);  // a privacy-page command must not start a browser

  if (auto offers = desktop::ParsePromoOffers(text)) {
    desktop::PromoStandInOptions promoOptions;
    promoOptions.offersFile = InputFile();
    auto promo = desktop::PromoFetcherStandIn::Create(promoOptions);
    for (const auto& [placement, unit] : *offers) (void)platform::DecodePromoUnit(promo->ActiveUnitJson(placement));
  }

  desktop::PublisherOptions publisherOptions;
  publisherOptions.pacing = desktop::AdPacingRules::None();
  publisherOptions.answerOnMainThread = true;
  auto publisher = desktop::PublisherActivity::Create(publisherOptions);
  publisher->receiveKyroMessage(text);
  for (int frame = 0; frame < 3; ++frame) rt.Step(1.0f / 60.0f);

  desktop::PlayServicesOptions playOptions;
  playOptions.useMemory = true;
  playOptions.playerName = "Fuzz";
  playOptions.catalog = InputFile();
  auto services = desktop::PlayServices::Create(playOptions);
  (void)(services->Leaderboards().size() + services->Achievements().size());
  return 0;
}
