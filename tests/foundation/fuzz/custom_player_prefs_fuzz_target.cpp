// Fuzz entry: arbitrary bytes as the stored text of a preference: read as a date-time and
// as a record of every member kind the stored records use. A record that reads must write
// back to a text that reads again to the same text; anything else must read as absent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"

namespace {

enum class Mode : std::int8_t { Off = 0, On = 1 };

struct Inner {
  std::uint16_t Count = 0;
  std::string Name;
  template <class V>
  void Fields(V& v) {
    v("Count", Count);
    v("Name", Name);
  }
};

struct Record {
  bool Flag = false;
  std::int8_t Small = 0;
  int Level = 0;
  std::uint32_t Coins = 0;
  std::int64_t Ticks = 0;
  std::uint64_t Big = 0;
  Mode State = Mode::Off;
  float Speed = 0.0f;
  double Ratio = 0.0;
  std::string Text;
  std::vector<int> Levels;
  std::optional<float> Bonus;
  std::vector<Inner> Items;
  Inner Last;
  template <class V>
  void Fields(V& v) {
    v("Flag", Flag);
    v("Small", Small);
    v("Level", Level);
    v("Coins", Coins);
    v("Ticks", Ticks);
    v("Big", Big);
    v("State", State);
    v("Speed", Speed);
    v("Ratio", Ratio);
    v("Text", Text);
    v("Levels", Levels);
    v("Bonus", Bonus);
    v("Items", Items);
    v("Last", Last);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using foundation::CustomPlayerPrefs;
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));
  const std::string stored(reinterpret_cast<const char*>(data), size);
  CustomPlayerPrefs::SetString("Stored", stored, false);

  (void)CustomPlayerPrefs::GetDateTime("Stored", engine::DateTime::UtcNow());
  if (auto record = CustomPlayerPrefs::GetObjectValue<Record>("Stored")) {
    CustomPlayerPrefs::SetObjectValue("Again", *record, false);
    std::string written = CustomPlayerPrefs::GetString("Again");
    auto again = CustomPlayerPrefs::GetObjectValue<Record>("Again");
    if (!again || foundation::ObjectToJson(*again) != written) __builtin_trap();
  }
  // Whatever was read, the stored text itself is left as it was.
  if (CustomPlayerPrefs::GetString("Stored") != stored) __builtin_trap();
  return 0;
}
