// The debug overlay's "Live" window: plots of the frame time (the last 240 frames, in ms)
// and of coins per minute (payouts of the last minute of play, sampled every second over
// the last two minutes).
//   go->AddComponent<LivePlots>();   // the session controller does this for itself
// Samples are taken every frame whether or not the overlay shows, so the plots have a
// history when it opens; the buffers are fixed rings (no allocation per frame).
// Does not do: write the figures anywhere (see --stats for that).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/object.h"

namespace game {

struct PaidRound;

class LivePlots final : public engine::Behaviour {
  PINATA_TYPE(LivePlots)
 public:
  static constexpr int kFrames = 240;
  static constexpr int kSeconds = 120;

  // Oldest first.
  [[nodiscard]] const std::array<float, kFrames>& FrameTimes() const { return frameMs; }
  [[nodiscard]] const std::array<float, kSeconds>& CoinsPerMinute() const { return coinsPerMinute; }
  // Coins paid out during the last 60 s of play.
  [[nodiscard]] double CoinsLastMinute() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnPaid(const PaidRound& round);
  void Draw();

  std::array<float, kFrames> frameMs{};
  std::array<float, kSeconds> coinsPerMinute{};
  // Payouts by second of play, a ring of the last 60 seconds.
  std::array<double, 60> paidPerSecond{};
  long long currentSecond = 0;
  std::uint64_t paidToken = 0, guiToken = 0;
};

}  // namespace game
