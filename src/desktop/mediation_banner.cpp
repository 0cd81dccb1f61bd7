/*
 * Draws a mediation banner as a strip on its own canvas. PlaceBanner works out a pixel rectangle
 * from the screen, the safe area and the spec; Place turns it into canvas units and fits outline
 * and text to it. SetSpec, SetVisible and LateUpdate all end in Place, so the strip follows both
 * its settings and the window. Build has to run before these, as Create does, because Place uses
 * the objects it makes.
 */
#include "desktop/mediation_banner.h"

#include <algorithm>
#include <cmath>

#include "desktop/stand_in_ui.h"
#include "engine/ui/ui.h"

namespace desktop {

namespace {
namespace ui = engine::ui;
using engine::Rect;
using engine::Vector2;

constexpr float kPhoneWidthDp = 360.0f;
constexpr float kOutlineDp = 2.0f;  // the art's 6 px outline on a 1080 px wide phone
}  // namespace

float DpScale(Vector2 screen) {
  // The shorter side keeps the scale the same in both orientations: 1080 x 1920 and 1920 x 1080
  // both give 3 pixels per dp. A screen without size gives 1, so callers can divide by the result.
  float shorter = std::min(screen.x, screen.y);
  return shorter > 0.0f ? shorter / kPhoneWidthDp : 1.0f;
}

Rect PlaceBanner(Vector2 screen, const Rect& safeArea, const BannerSpec& spec) {
  const float dp = DpScale(screen);
  const Rect area = spec.insideSafeArea ? safeArea : Rect{0.0f, 0.0f, screen.x, screen.y};
  Vector2 size = spec.size;
  // As the shorter side counts as 360 dp, the large size needs a width of about twice the height:
  // 2400 x 1080 is 800 dp wide and takes 728 x 90, while 1920 x 1080 is 640 dp wide and takes 320
  // x 50.
  if (spec.fit == BannerFit::Smart) size = area.width / dp >= 728.0f ? Vector2{728.0f, 90.0f} : Vector2{320.0f, 50.0f};
  float w = spec.fit == BannerFit::FullWidth ? area.width : size.x * dp;
  float h = size.y * dp;
  // Shrinking before placing keeps the offsets below from going negative, so the strip stays
  // inside its area. On a 1080 pixel wide area, 320 x 50 dp becomes 960 x 150 and starts 60 pixels
  // from the left.
  w = std::clamp(w, 0.0f, area.width);
  h = std::clamp(h, 0.0f, area.height);

  float x = area.x + (area.width - w) * 0.5f;
  if (spec.position == BannerPlace::TopLeft || spec.position == BannerPlace::BottomLeft) x = area.x;
  if (spec.position == BannerPlace::TopRight || spec.position == BannerPlace::BottomRight) x = area.x + area.width - w;
  const bool top = spec.position == BannerPlace::Top || spec.position == BannerPlace::TopLeft ||
                   spec.position == BannerPlace::TopRight;
  // y points up, so a top banner starts its own height below the area's upper edge.
  float y = top ? area.y + area.height - h : area.y;
  return {std::round(x), std::round(y), std::round(w), std::round(h)};
}

MediationBanner* MediationBanner::Create(const std::string& name, std::function<void()> onClick) {
  engine::GameObject* root = StandInCanvas(name.c_str(), kMediationBannerOrder);
  root->AddComponent<ui::GraphicRaycaster>();
  auto* banner = root->AddComponent<MediationBanner>();
  banner->onClick = std::move(onClick);
  banner->Build();
  return banner;
}

void MediationBanner::Build() {
  engine::GameObject* s = Child(GetGameObject(), "Strip", {0, 0}, {0, 0}, {0, 0});
  // With anchors and pivot at the bottom left, the anchored position is the rectangle's lower left
  // corner, just as PlaceBanner returns it.
  s->GetComponent<ui::RectTransform>()->SetPivot({0, 0});
  Panel(s, engine::Color::FromHex("#2b1b3d"));
  button = s->AddComponent<ui::Button>();
  button->OnClick().Subscribe([this] {
    if (onClick) onClick();
  });
  engine::GameObject* f = Child(s, "Face", {0, 0}, {1, 1}, {0, 0});
  faceImage = Panel(f, spec.color);
  // The face covers the strip that carries the button, so it must let presses through.
  faceImage->SetRaycastTarget(false);
  label = Label(Child(f, "Label", {0, 0}, {1, 1}, {0, 0}), "", 40, engine::Color::FromHex("#2b1b3d"));
  label->SetAlignment(ui::TextAnchor::MiddleCenter);
  strip = s;
  face = f;
  s->SetActive(false);
}

void MediationBanner::SetSpec(BannerSpec s) {
  spec = std::move(s);
  if (faceImage) faceImage->SetColor(spec.color);
  if (label && label->GetText() != spec.label) label->SetText(spec.label);
  Place();
}

void MediationBanner::SetVisible(bool on) {
  if (engine::GameObject* s = strip.Get()) s->SetActive(on);
  Place();
}

bool MediationBanner::Visible() const {
  engine::GameObject* s = strip.Get();
  return s && s->ActiveSelf();
}

const std::string& MediationBanner::LabelText() const { return label->GetText(); }

void MediationBanner::LateUpdate() {
  if (Visible()) Place();
}

void MediationBanner::Place() {
  auto* canvas = GetGameObject()->GetComponent<ui::Canvas>();
  engine::GameObject* s = strip.Get();
  if (!canvas || !s) return;
  const Vector2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  placed = PlaceBanner(screen, engine::Screen::SafeArea(), spec);
  // The rectangle is in pixels but the transforms are in canvas units, hence the division by the
  // canvas scale; a scale of zero counts as 1.
  const float k = canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
  auto* rt = s->GetComponent<ui::RectTransform>();
  rt->SetAnchoredPosition({placed.x / k, placed.y / k});
  rt->SetSizeDelta({placed.width / k, placed.height / k});
  // The face is smaller than the strip by the outline on each side, and the strip's colour shows
  // there. At 3 pixels per dp the outline is 6 pixels; a quarter of the height caps it on very
  // flat strips.
  const float outline = std::min(kOutlineDp * DpScale(screen), placed.height * 0.25f) / k;
  face->GetComponent<ui::RectTransform>()->SetSizeDelta({-2.0f * outline, -2.0f * outline});
  const int fontSize = std::max(8, static_cast<int>(placed.height / k * 0.36f));
  if (label->FontSize() != fontSize) label->SetFontSize(fontSize);
}

}  // namespace desktop
