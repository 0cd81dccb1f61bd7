#include "game/screens/safe_offset.h"

#include "engine/ui/screen.h"

namespace game {
namespace {

// A screen of no height (a host that has not reported one) hides nothing.
float Height() { return static_cast<float>(engine::Screen::Height()); }

float TopEdge() {
  engine::Rect safe = engine::Screen::SafeArea();
  return safe.y + safe.height;
}

}  // namespace

float SafeOffset::Top() {
  float h = Height();
  return h > 0.0f ? (h - TopEdge()) / h : 0.0f;
}

float SafeOffset::Bottom() {
  float h = Height();
  return h > 0.0f ? engine::Screen::SafeArea().y / h : 0.0f;
}

float SafeOffset::TopWithBanner() {
  float h = Height();
  return h > 0.0f ? (h - TopEdge() + BANNER_PIXELS) / h : 0.0f;
}

}  // namespace game
