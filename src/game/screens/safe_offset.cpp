#include "game/screens/safe_offset.h"

#include <algorithm>

#include "engine/ui/screen.h"

namespace game {
namespace {

// The bars live in the play area: what the notch hides of it, as fractions of its height.
// A play area of no height (a host that has not reported one) hides nothing.
float HiddenTop() {
  engine::Rect area = engine::Screen::PlayArea(), safe = engine::Screen::SafeArea();
  return std::max(0.0f, (area.y + area.height) - (safe.y + safe.height));
}

float HiddenBottom() {
  engine::Rect area = engine::Screen::PlayArea(), safe = engine::Screen::SafeArea();
  return std::max(0.0f, safe.y - area.y);
}

float Fraction(float pixels) {
  float h = engine::Screen::PlayArea().height;
  return h > 0.0f ? pixels / h : 0.0f;
}

}  // namespace

float SafeOffset::Top() { return Fraction(HiddenTop()); }

float SafeOffset::Bottom() { return Fraction(HiddenBottom()); }

float SafeOffset::TopWithBanner() { return Fraction(HiddenTop() + BANNER_PIXELS); }

}  // namespace game
