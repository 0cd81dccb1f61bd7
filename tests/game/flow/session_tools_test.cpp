// The session's own tools: the fault log of a round that overruns ten minutes (and its
// note in a recording in progress), and the debug overlay's live plots.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/game_fixture.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_gui.h"
#include "game/flow/live_plots.h"
#include "game/flow/round_watchdog.h"
#include "game/flow/session_recording.h"
#include "game/progress/player.h"

namespace game {
namespace {

class SessionToolsTest : public e2e::GameTest {};

class LivePlotsTest : public pinata_testing::RuntimeTest {};

// The frame-time plot holds the last 240 frames oldest first, also once it has wrapped.
TEST_F(LivePlotsTest, FrameTimesAreTheLastFramesOldestFirst) {
  auto* plots = engine::GameObject::Create("Plots")->AddComponent<LivePlots>();
  Step();  // Start
  const int frames = LivePlots::kFrames + 70;
  for (int i = 1; i <= frames; ++i) Step(static_cast<float>(i) / 1000.0f);
  const auto times = plots->FrameTimes();
  for (int k = 0; k < LivePlots::kFrames; ++k)
    ASSERT_NEAR(times[static_cast<std::size_t>(k)], static_cast<float>(frames - LivePlots::kFrames + 1 + k), 1e-3f)
        << "sample " << k;
}

TEST_F(SessionToolsTest, ARoundPastTenMinutesIsLoggedOnceWithItsStateAndNotedInTheRecording) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pinata-overdue-" + std::to_string(::getpid()) + ".rec");
  std::string error;
  auto recorder = SessionRecorder::Start(file, {}, error);
  ASSERT_TRUE(recorder) << error;
  std::vector<std::string> raised;
  RoundWatchdog::OnOverdue().Subscribe([&](const std::string& s) { raised.push_back(s); });

  // Nobody taps: the round waits for ever. Frames of a second each reach the limit quickly.
  StepFrames(595, 1.0f);
  EXPECT_TRUE(raised.empty()) << "under ten minutes is not a fault";
  StepFrames(10, 1.0f);
  ASSERT_EQ(raised.size(), 1u);
  const std::string& s = raised.front();
  for (const char* part : {"round 1 has run", "level 0", "state playing", "live coins 0", "live shells 0",
                           "pinata health", "hanging"})
    EXPECT_NE(s.find(part), std::string::npos) << part << " in: " << s;
  EXPECT_NE(s.find("ammunition "), std::string::npos) << s;
  EXPECT_EQ(log.Count("has run"), 1);

  StepFrames(120, 1.0f);
  EXPECT_EQ(raised.size(), 1u) << "logged once per round";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();  // flushed at the fault, before the recording ends
  EXPECT_NE(text.str().find("\"fault\":\"Arena: round 1 has run"), std::string::npos);
  recorder->Finish();
  std::filesystem::remove(file);
}

TEST_F(SessionToolsTest, TheLiveWindowPlotsFrameTimesAndTheCoinsOfTheLastMinute) {
  Rt().SetDebugBuild(true);
  foundation::CustomGUI::EnsureCreated();
  Step();
  engine::DebugGuiInput right;  // the right button shows the overlay
  right.buttonPressed[1] = right.buttonHeld[1] = true;
  engine::DebugGui::Get().SetInput(right);
  Step();
  engine::DebugGui::Get().ClearInput();
  Step();
  ASSERT_TRUE(foundation::CustomGUI::NeedShowDebugGUI());
  LivePlots* plots = game->GetComponent<LivePlots>();
  ASSERT_NE(plots, nullptr);
  StartBot();
  ASSERT_TRUE(RunUntil([&] { return game->RoundsFinished() >= 1; }, 120.0));
  std::uint32_t paid = Player::Coins();  // a fresh player: the balance is the first payout
  ASSERT_GT(paid, 0u);
  EXPECT_EQ(plots->CoinsLastMinute(), static_cast<double>(paid));
  StepFrames(61);  // the next sample of the per-second plot
  EXPECT_EQ(plots->CoinsPerMinute().back(), static_cast<float>(paid));
  EXPECT_NEAR(plots->FrameTimes().back(), 1000.0f / 60.0f, 0.01f);

  std::vector<std::string> labels;
  for (const auto& c : engine::DebugGui::Get().LastFrameControls()) labels.push_back(c.label);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "frame time"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "coins per minute"), labels.end());
}

}  // namespace
}  // namespace game
