// A mediation banner as the desktop stand-ins draw it: a strip of the banner's size in dp
// at one of six positions, kept inside the safe area when asked, placed again every frame
// so it keeps its place when the window is resized; a click is reported.
//   auto* b = MediationBanner::Create("IronSourceBanner", [] { ReportClick(); });
//   b->SetSpec({.size = {320, 50}, .position = BannerPlace::Bottom, .label = "IronSource 320×50"});
//   b->SetVisible(true);
// Sizes are dp; a dp is the shorter screen side / 360 pixels (a phone's 360 dp width), so a
// 320 x 50 banner spans most of a portrait screen's width, as on a phone. A banner larger
// than its area is shrunk to fit.
// Does not do: ad content, animation, or deciding when it loads (the stand-ins do).
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
class Button;
class Image;
}  // namespace engine::ui

namespace desktop {

// Both SDKs number their positions alike.
enum class BannerPlace { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
// How the width is chosen: the size as given, the area's full width (the size's height), or
// the smart rule (728 x 90 where 728 dp fit, else 320 x 50).
enum class BannerFit { Fixed, FullWidth, Smart };

struct BannerSpec {
  engine::Vector2 size{320.0f, 50.0f};  // dp
  BannerFit fit = BannerFit::Fixed;
  BannerPlace position = BannerPlace::Bottom;
  bool insideSafeArea = true;
  std::string label;
  engine::Color color = engine::Color::FromHex("#fff7ec");
};

// Pixels per dp on a screen of `screen` pixels.
[[nodiscard]] float DpScale(engine::Vector2 screen);
// Where a banner goes, in screen pixels (origin bottom-left, y up); `safeArea` likewise.
[[nodiscard]] engine::Rect PlaceBanner(engine::Vector2 screen, const engine::Rect& safeArea, const BannerSpec& spec);

class MediationBanner final : public engine::Behaviour {
  PINATA_TYPE(MediationBanner)
 public:
  // A persistent canvas below the full-screen ads, with the strip hidden.
  static MediationBanner* Create(const std::string& name, std::function<void()> onClick);

  void SetSpec(BannerSpec spec);
  [[nodiscard]] const BannerSpec& Spec() const { return spec; }
  void SetVisible(bool on);
  [[nodiscard]] bool Visible() const;
  // Where the strip was placed last (pixels, y up).
  [[nodiscard]] engine::Rect PlacedRect() const { return placed; }
  [[nodiscard]] engine::ui::Button* ClickArea() const { return button.Get(); }
  [[nodiscard]] const std::string& LabelText() const;

  void LateUpdate() override;

 private:
  void Build();
  void Place();

  BannerSpec spec;
  std::function<void()> onClick;
  engine::Rect placed{};
  engine::Ref<engine::GameObject> strip;
  engine::Ref<engine::GameObject> face;
  engine::Ref<engine::ui::Image> faceImage;
  engine::Ref<engine::ui::Text> label;
  engine::Ref<engine::ui::Button> button;
};

}  // namespace desktop
