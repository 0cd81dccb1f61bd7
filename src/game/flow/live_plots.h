// The debug overlay's "Live" window: plots of the frame time (the last 240 frames, in ms)
// and of coins per minute (payouts of the last minute of play, sampled every second over
// the last two minutes).
//   go->AddComponent<LivePlots>();   // the session controller does this for itself
// Samples are taken every frame whether or not the overlay shows, so the plots have a
// history when it opens; the buffers are fixed rings written twice, so the last samples
// are always one contiguous run (no allocation and no shifting per frame).
// Does not do: write the figures anywhere (see --stats for that).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/object.h"

namespace game {

struct PaidRound;

class LivePlots final : public engine::Behaviour {
  PINATA_TYPE(LivePlots)
 public:
  static constexpr int kFrames = 240;
  static constexpr int kSeconds = 120;

  // Oldest first.
  [[nodiscard]] std::span<const float, kFrames> FrameTimes() const { return frameMs.Samples(); }
  [[nodiscard]] std::span<const float, kSeconds> CoinsPerMinute() const { return coinsPerMinute.Samples(); }
  // Coins paid out during the last 60 s of play.
  [[nodiscard]] double CoinsLastMinute() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnPaid(const PaidRound& round);
  void Draw();

  // The last N samples: each is stored at its place and N places on, so that the window
  // starting after the newest place holds them in order.
  template <std::size_t N>
  class Window {
   public:
    void Push(float value) {
      samples[next] = samples[next + N] = value;
      next = (next + 1) % N;
    }
    [[nodiscard]] std::span<const float, N> Samples() const { return std::span<const float, N>(samples.data() + next, N); }

   private:
    std::array<float, 2 * N> samples{};
    std::size_t next = 0;
  };
  Window<kFrames> frameMs;
  Window<kSeconds> coinsPerMinute;
  // Payouts by second of play, a ring of the last 60 seconds.
  std::array<double, 60> paidPerSecond{};
  long long currentSecond = 0;
  std::uint64_t paidToken = 0, guiToken = 0;
};

}  // namespace game
