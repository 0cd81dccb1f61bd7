/*
 * Feeds time steps to an AdOverlayModel of 3 s and checks the message its close gives and the
 * seconds it shows. The model is used alone, without a runtime or a drawn overlay.
 */
#include <gtest/gtest.h>

#include "desktop/ad_overlay.h"

namespace {

using desktop::AdKind;
using desktop::AdOverlayModel;

struct CloseCase {
  const char* name;
  AdKind kind;
  std::vector<float> ticks;  // unscaled seconds, before the close
  const char* message;       // "" when the close is refused
};

class Close : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Close, GivesTheCloseMessageOfTheCase) {
  AdOverlayModel m(GetParam().kind, 3.0f);
  for (float t : GetParam().ticks) m.Tick(t);
  auto msg = m.Close();
  EXPECT_EQ(msg.value_or(""), GetParam().message);
  // A refused close must leave the model open, so that a later one can still succeed.
  EXPECT_EQ(m.Closed(), msg.has_value());
  if (msg) {
    EXPECT_FALSE(m.Close().has_value());  // once only
  }
}

// An interstitial refuses to close at 1.0 + 1.5 = 2.5 s and accepts at 3.0 s. A rewarded ad can be
// closed at any time, and its flag tells whether the full 3 s had passed: "0" at 2.9 s, "1" from
// 3.0 s on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Close,
    ::testing::Values(CloseCase{"InterstitialBeforeTheEnd", AdKind::Interstitial, {1.0f, 1.5f}, ""},
                      CloseCase{
                          "InterstitialAtTheEnd", AdKind::Interstitial, {1.0f, 2.0f}, R"({"cmd":"9","flag":"1"})"},
                      CloseCase{"RewardedClosedEarly", AdKind::Rewarded, {2.9f}, R"({"cmd":"8","flag":"0"})"},
                      CloseCase{"RewardedAtOnce", AdKind::Rewarded, {}, R"({"cmd":"8","flag":"0"})"},
                      CloseCase{"RewardedWatched", AdKind::Rewarded, {1.0f, 1.0f, 1.0f}, R"({"cmd":"8","flag":"1"})"},
                      CloseCase{"RewardedLongAfter", AdKind::Rewarded, {10.0f}, R"({"cmd":"8","flag":"1"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdOverlayModelCountdown, ShowsWholeSecondsRoundedUp) {
  AdOverlayModel m(AdKind::Interstitial, 3.0f);
  std::vector<int> shown{m.SecondsLeft()};
  // After one step 2.5 s remain and show as 3, after two 2.0 s show as 2. The seventh step goes
  // past the end and must stay at 0.
  for (int i = 0; i < 7; ++i) {
    m.Tick(0.5f);
    shown.push_back(m.SecondsLeft());
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 3, 2, 2, 1, 1, 0, 0}));
  EXPECT_FLOAT_EQ(m.Progress(), 1.0f);
  m.Tick(-5.0f);  // time never runs back
  EXPECT_EQ(m.SecondsLeft(), 0);
}

}  // namespace
