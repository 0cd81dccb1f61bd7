#include "engine/ui/screen.h"

#include <optional>

#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// The size is the render system's output size, so cameras, input and canvases agree.
struct ScreenState {
  std::optional<Rect> safeArea;
};

ScreenState& State() { return Runtime::Current().Module<ScreenState>(); }

}  // namespace

int Screen::Width() { return RenderSystem::Get().OutputWidth(); }

int Screen::Height() { return RenderSystem::Get().OutputHeight(); }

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

Rect Screen::PlayArea() { return RenderSystem::Get().PlayArea(); }

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  RenderSystem::Get().SetOutputSize(width, height);
}

void Screen::ClearSize() { SetSize(0, 0); }
void Screen::SetSafeArea(Rect pixels) { State().safeArea = pixels; }
void Screen::ClearSafeArea() { State().safeArea.reset(); }

}  // namespace engine
