// The user-interface runtime module: the registered canvases, the per-frame layout, the
// overlay pass that draws every canvas, and the routing of pointer events from the input
// system to buttons and scroll views.
//   ui::UiSystem::Get().UpdateLayout();                  // layout now (tests)
//   ui::UiSystem::Get().PointerDown({540, 960});          // what the input system calls
// The canvases draw in one overlay pass (priority kOverlayPriority) after the world and
// before the debug overlay. Pointer events: PointerDown asks the raycasters topmost first
// and gives the press to the handler above the hit graphic; a move beyond the drag
// threshold turns it into a drag of the nearest drag handler; PointerUp clicks when no drag
// started and the pointer is still over the pressed handler. Each returns whether the
// interface took the event (then the world does not get it).
// Does not do: several simultaneous pointers (one press at a time; others are ignored).
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_backend.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Canvas;
class Graphic;
class GraphicRaycaster;
class LayoutGroup;
class RectTransform;

class UiSystem final : public EngineSystem {
 public:
  static constexpr int kOverlayPriority = 100;
  // Screen pixels a press must move before it becomes a drag.
  static constexpr float kDragThreshold = 10.0f;

  UiSystem();
  ~UiSystem() override;
  [[nodiscard]] static UiSystem& Get();

  // Applies the layout groups of every canvas (bottom-up fits, then top-down placing).
  void UpdateLayout();
  // Lays out and draws every canvas on `backend`; the overlay pass calls it.
  void Draw(RenderBackend& backend);

  // Pointer input, screen pixels (y up). True when the interface took the event.
  bool PointerDown(Vector2 screenPoint, int pointerId = 0);
  bool PointerMove(Vector2 screenPoint, int pointerId = 0);
  bool PointerUp(Vector2 screenPoint, int pointerId = 0);
  // Wheel notches at a point; positive scrolls the content down the list (towards its top).
  bool Scroll(Vector2 screenPoint, float notches);
  // The press and wheel once a raycaster has found the graphic (the input system's route).
  // BeginPress is false when another pointer's press is in progress (the graphic still
  // blocks it).
  bool BeginPress(Graphic* hit, Vector2 screenPoint, int pointerId);
  void ScrollAt(Graphic* hit, Vector2 screenPoint, float notches);
  // Recomputes the canvases' draw order keys once per frame (raycaster priorities).
  void RefreshOrder();
  // The graphic the topmost enabled raycaster hits, or null.
  [[nodiscard]] Graphic* RaycastAll(Vector2 screenPoint, GraphicRaycaster** hitBy = nullptr);
  // True while a press that the interface took is held.
  [[nodiscard]] bool HasPress() const { return pressActive; }

  // Registration by the components; not for game code.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddRaycaster(GraphicRaycaster* r);
  void RemoveRaycaster(GraphicRaycaster* r);
  [[nodiscard]] const std::vector<GraphicRaycaster*>& Raycasters() const { return raycasters; }
  // Enabled raycasters, topmost first (recomputed on each call; no allocation).
  [[nodiscard]] const std::vector<GraphicRaycaster*>& RaycastersTopmostFirst();

  [[nodiscard]] int LastDrawnGraphics() const { return lastDrawn; }

 private:
  void EnsurePass();
  void SortCanvases();
  void CancelPress(const PointerEventData& e);

  std::vector<Canvas*> canvases;
  std::vector<Canvas*> sorted;
  struct Laid {
    int depth;  // below the canvas being laid out
    LayoutGroup* group;
    RectTransform* rect;
  };
  std::vector<Laid> laidOut;  // one canvas's groups, kept for its capacity
  std::vector<GraphicRaycaster*> raycasters;
  std::vector<GraphicRaycaster*> orderedRaycasters;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  int passToken = 0;
  int lastDrawn = 0;
  long long orderFrame = -1;

  // The one press in progress.
  bool pressActive = false;
  int pressPointer = 0;
  bool dragging = false;
  Vector2 pressPosition{};
  Vector2 lastPosition{};
  Ref<Behaviour> pressHandler;  // also an IPointerHandler
  Ref<Behaviour> dragHandler;
};

}  // namespace engine::ui
