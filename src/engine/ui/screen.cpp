#include "engine/ui/screen.h"

#include <optional>

#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

struct ScreenState {
  int width = 0;
  int height = 0;
  std::optional<Rect> safeArea;
};

ScreenState& State() { return Runtime::Current().Module<ScreenState>(); }

RenderBackend* CurrentBackend() {
  auto* rs = Runtime::Current().TryModule<RenderSystem>();
  return rs ? rs->Backend() : nullptr;
}

}  // namespace

int Screen::Width() {
  auto& s = State();
  if (s.width > 0) return s.width;
  if (auto* b = CurrentBackend(); b && b->Width() > 0) return b->Width();
  return 1080;
}

int Screen::Height() {
  auto& s = State();
  if (s.height > 0) return s.height;
  if (auto* b = CurrentBackend(); b && b->Height() > 0) return b->Height();
  return 1920;
}

Rect Screen::SafeArea() {
  float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  auto& s = State();
  if (!s.safeArea) return {0, 0, w, h};
  // Keep it inside the screen: a host that reports nonsense must not push bars off it.
  Rect r = *s.safeArea;
  float x0 = mathf::Clamp(r.x, 0, w), y0 = mathf::Clamp(r.y, 0, h);
  float x1 = mathf::Clamp(r.x + r.width, x0, w), y1 = mathf::Clamp(r.y + r.height, y0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetSize(int width, int height) {
  auto& s = State();
  if (width <= 0 || height <= 0) {
    s.width = s.height = 0;
    return;
  }
  s.width = width;
  s.height = height;
}

void Screen::ClearSize() { SetSize(0, 0); }
void Screen::SetSafeArea(Rect pixels) { State().safeArea = pixels; }
void Screen::ClearSafeArea() { State().safeArea.reset(); }

}  // namespace engine
