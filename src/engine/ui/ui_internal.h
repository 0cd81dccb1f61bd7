// Tree walks shared by the canvas drawing, the layout pass and the raycasters; internal
// to engine/ui.
#pragma once

#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic;

namespace detail {

// The frame and local rectangle of `go` given its parent's (the root canvas ignores them).
void ChildFrame(const GameObject& go, const UiFrame& parentFrame, const Rect& parentLocal, UiFrame& frame,
                Rect& local);
// The frame and local rectangle of `go`, walking up to its root canvas.
void FrameOfObject(const GameObject& go, UiFrame& frame, Rect& local);
// The topmost graphic hit at `canvasPoint` under `canvas`'s object, skipping nested canvases.
Graphic* RaycastCanvas(const GameObject& canvasObject, Vector2 canvasPoint);

}  // namespace detail
}  // namespace engine::ui
