/*
 * Collects the samples behind two debug plots and draws them. Round payouts arrive by event and
 * are added to a ring of 60 one-second slots; Update turns the ring's sum into one sample per
 * second, and Draw runs from the debug GUI event.
 */
#include "game/flow/live_plots.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/core/time.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_gui.h"
#include "game/flow/game.h"

namespace game {
void LivePlots::Awake() {
  paidToken = Game::OnRoundPaid().Subscribe([this](const PaidRound& r) { OnPaid(r); });
  guiToken = foundation::CustomGUI::OnDebugGUI().Subscribe([this] { Draw(); });
}

void LivePlots::OnDestroy() {
  Game::OnRoundPaid().Unsubscribe(paidToken);
  foundation::CustomGUI::OnDebugGUI().Unsubscribe(guiToken);
}

double LivePlots::CoinsLastMinute() const { return std::accumulate(paidPerSecond.begin(), paidPerSecond.end(), 0.0); }

void LivePlots::OnPaid(const PaidRound& round) {
  paidPerSecond[static_cast<std::size_t>(currentSecond % 60)] += round.payout;
}

void LivePlots::Update() {
  frameMs.Push(engine::Time::UnscaledDeltaTime() * 1000.0f);
  auto second = static_cast<long long>(engine::Time::UnscaledTime());
  // A loop, because one slow frame can span several seconds: going from 58 to 61 pushes three
  // samples and clears slots 59, 0 and 1, dropping payouts a minute old.
  while (currentSecond < second) {  // a new second of play: sample, then clear its slot
    coinsPerMinute.Push(static_cast<float>(CoinsLastMinute()));
    ++currentSecond;
    paidPerSecond[static_cast<std::size_t>(currentSecond % 60)] = 0.0;
  }
}

void LivePlots::Draw() {
  if (engine::DebugGui::BeginWindow("Live")) {
    const auto frames = FrameTimes();
    float maxMs = *std::max_element(frames.begin(), frames.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (max %.1f)", frames.back(), maxMs);
    engine::DebugGui::PlotLines("frame time", frames.data(), kFrames, text, 0.0f, std::max(33.4f, maxMs));
    const auto coins = CoinsPerMinute();
    float maxCoins = *std::max_element(coins.begin(), coins.end());
    std::snprintf(text, sizeof text, "%.0f coins/min", coins.back());
    // The top of the scale is 10% above the peak, but at least 10: a peak of 200 gives 220, a peak
    // of 0 gives 10.
    engine::DebugGui::PlotLines("coins per minute", coins.data(), kSeconds, text, 0.0f,
                                std::max(10.0f, maxCoins * 1.1f));
  }
  engine::DebugGui::EndWindow();
}

}  // namespace game
