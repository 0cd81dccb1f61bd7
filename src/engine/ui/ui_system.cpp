/*
 * Lays out, draws and hit-tests the canvas trees, and turns pointer input into calls on handlers.
 * Registering a canvas hooks Draw into the render system as an overlay pass; a pass sorts the
 * active root canvases, runs layout and then walks the trees parent before child. The walks number
 * the canvases as they meet them, and raycasts use these keys to ask the topmost canvas first. One
 * press is tracked at a time from PointerDown through PointerMove to PointerUp, with its handlers
 * looked up once at the start.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/frame_stats.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui {

namespace detail {

// Scales multiply down the tree while offsets go through the parent's frame: under a parent scale
// of 2, a local scale of 0.5 gives 1. A root canvas restarts at the default frame with its own
// size, and an object without a RectTransform passes its parent's space on unchanged, so its
// children are laid out as if it were not there.
void ChildFrame(const GameObject& go, const UiFrame& parentFrame, const Rect& parentLocal, UiFrame& frame,
                Rect& local) {
  if (auto* c = go.GetComponent<Canvas>(); c && c->IsRootCanvas()) {
    Vector2 size = c->Size();
    frame = UiFrame{};
    local = {0, 0, size.x, size.y};
    return;
  }
  auto* rt = go.GetComponent<RectTransform>();
  if (!rt) {
    frame = parentFrame;
    local = parentLocal;
    return;
  }
  Vector3 s = go.GetTransform()->LocalScale();
  frame.offset = parentFrame.Apply(rt->PivotInParent(parentLocal));
  frame.scale = {parentFrame.scale.x * s.x, parentFrame.scale.y * s.y};
  local = rt->LocalRect({parentLocal.width, parentLocal.height});
}

namespace {

// Visits objects in the same order as DrawWalk and lets a later hit replace an earlier one, so the
// graphic drawn last wins. That is why it does not stop at the first hit.
struct RaycastWalk {
  Vector2 point;
  Graphic* hit = nullptr;

  void Walk(const GameObject& go, const UiFrame& pf, const Rect& pl, bool isRoot) {
    if (!go.ActiveSelf()) return;
    // The starting object carries a Canvas itself; without isRoot the walk would end there at
    // once.
    if (!isRoot) {
      if (go.GetComponent<Canvas>()) return;  // a nested canvas answers through its own raycaster
    }
    UiFrame frame;
    Rect local;
    ChildFrame(go, pf, pl, frame, local);
    Rect r = frame.Apply(local);
    bool inside = r.Contains(point);
    if (inside) {
      for (auto& c : go.Components()) {
        auto* g = Component::As<Graphic>(c.get());
        if (g && c->IsAlive() && g->Enabled() && g->RaycastTarget() && g->HitTest(point, r)) hit = g;
      }
    }
    // Outside a clipping rectangle nothing below it can be hit.
    if (!inside && go.GetComponent<RectMask2D>()) return;
    // Children are tried even when the point misses this object, since they may reach outside its
    // rectangle.
    for (auto& ch : go.Children()) Walk(*ch, frame, local, false);
  }
};

}  // namespace

Graphic* RaycastCanvas(const GameObject& canvasObject, Vector2 canvasPoint) {
  auto* canvas = canvasObject.GetComponent<Canvas>();
  if (!canvas || !canvas->IsActiveAndEnabled()) return nullptr;
  RaycastWalk w{canvasPoint};
  UiFrame pf;
  Rect pl;
  // A nested canvas starts from its parent's space so that its own rectangle counts.
  if (!canvas->IsRootCanvas()) FrameOfObject(*canvasObject.Parent(), pf, pl);
  w.Walk(canvasObject, pf, pl, true);
  return w.hit;
}

}  // namespace detail

namespace {

// Draws an object's own graphics, then its children in order, so children cover their parent and
// later siblings cover earlier ones. The counter starts at the root's key: the root at 100000 gets
// that key again, and the nested canvases met next get 100001, 100002 and so on.
struct DrawWalk {
  const UiDrawContext& ctx;
  long long order = 0;  // starts at the root canvas's key
  int drawn = 0;

  void Walk(GameObject& go, const UiFrame& pf, const Rect& pl) {
    if (!go.ActiveSelf()) return;
    if (auto* c = go.GetComponent<Canvas>()) {
      if (!c->Enabled()) return;  // a switched-off canvas hides its tree
      c->SetDrawOrderKey(order++);
    }
    UiFrame frame;
    Rect local;
    detail::ChildFrame(go, pf, pl, frame, local);
    Rect r = frame.Apply(local);
    // The context is shared by the whole walk, so the scale has to be set again before this
    // object's graphics draw.
    ctx.SetScale(frame.scale);
    for (auto& comp : go.Components()) {
      auto* g = Component::As<Graphic>(comp.get());
      if (g && comp->IsAlive() && g->Enabled()) {
        g->Draw(ctx, r);
        ++drawn;
      }
    }
    // The clip is pushed after the object's own graphics, so a mask cuts its descendants but not
    // itself. The pop must match the push, or later siblings would be clipped too.
    bool clip = go.GetComponent<RectMask2D>() != nullptr;
    if (clip) ctx.Backend().PushClipRect(ctx.ToPixels(r));
    for (auto& ch : go.Children()) Walk(*ch, frame, local);
    if (clip) ctx.Backend().PopClipRect();
  }
};

// Gives the keys DrawWalk would give, without drawing. Both must skip the same subtrees and count
// in the same order, or raycasts would disagree with the picture.
struct OrderWalk {
  long long order = 0;
  void Walk(const GameObject& go) {
    if (!go.ActiveSelf()) return;
    if (auto* c = go.GetComponent<Canvas>()) {
      if (!c->Enabled()) return;
      c->SetDrawOrderKey(order++);
    }
    for (auto& ch : go.Children()) Walk(*ch);
  }
};

IPointerHandler* AsHandler(Behaviour* b) { return b ? dynamic_cast<IPointerHandler*>(b) : nullptr; }

// The nearest enabled handler at or above `go` for which `want` holds.
template <class Want>
Behaviour* FindHandler(GameObject* go, Want want) {
  // Disabled or dead handlers are passed over, so the search goes on to the next one above. Within
  // one object the first match in component order is taken.
  for (GameObject* g = go; g; g = g->Parent()) {
    for (auto& c : g->Components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b || !c->IsAlive() || !b->IsActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<IPointerHandler*>(b); h && want(*h)) return b;
    }
  }
  return nullptr;
}

}  // namespace

UiSystem::UiSystem() {
  // Made first so that it outlives this module and the pass can be removed cleanly.
  (void)RenderSystem::Get();
}

UiSystem::~UiSystem() {
  if (passToken) RenderSystem::Get().RemoveOverlayPass(passToken);
}

UiSystem& UiSystem::Get() { return Runtime::Current().Module<UiSystem>(); }

// The pass captures this, so the destructor has to remove it; the token also keeps a second canvas
// from adding a second pass.
void UiSystem::EnsurePass() {
  if (passToken) return;
  passToken = RenderSystem::Get().AddOverlayPass(kOverlayPriority, [this](RenderBackend& b) { Draw(b); });
}

// Adding twice has no effect. The list holds plain pointers, so a canvas must be removed before it
// is destroyed.
void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases.begin(), canvases.end(), c) == canvases.end()) canvases.push_back(c);
  EnsurePass();
}

void UiSystem::RemoveCanvas(Canvas* c) {
  auto it = std::find(canvases.begin(), canvases.end(), c);
  if (it != canvases.end()) canvases.erase(it);
}

void UiSystem::AddRaycaster(GraphicRaycaster* r) {
  if (std::find(raycasters.begin(), raycasters.end(), r) == raycasters.end()) raycasters.push_back(r);
}

void UiSystem::RemoveRaycaster(GraphicRaycaster* r) {
  auto it = std::find(raycasters.begin(), raycasters.end(), r);
  if (it != raycasters.end()) raycasters.erase(it);
}

// Equal sorting orders keep their registration order: A, B, C with orders 5, 0, 5 become B, A, C
// with keys 100000, 200000, 300000. The gap leaves room for 99999 nested canvases under a root
// before its keys run into the next one's.
void UiSystem::SortCanvases() {
  sorted.clear();
  for (Canvas* c : canvases)
    if (c->IsRootCanvas() && c->IsActiveAndEnabled()) sorted.push_back(c);
  // Insertion sort: stable, allocation-free, and the list is short.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    for (std::size_t j = i; j > 0 && sorted[j - 1]->SortingOrder() > sorted[j]->SortingOrder(); --j)
      std::swap(sorted[j - 1], sorted[j]);
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i]->SetDrawOrderKey(static_cast<long long>(i + 1) * 100000);
}

void UiSystem::UpdateLayout() {
  // Comes before the early return because Draw goes on to use the sorted list even when there are
  // no layout groups.
  SortCanvases();
  const std::vector<LayoutGroup*>& all = LayoutGroup::All();
  if (all.empty()) return;
  // Each canvas lays out the groups its tree reaches through active objects (an object's
  // first group only), all fits bottom-up, then all placing top-down. Groups that are not
  // above or below one another touch different rectangles, so depth order is all that
  // counts; the UI has a handful of groups against hundreds of objects to walk.
  for (Canvas* c : sorted) {
    const GameObject* root = c->GetGameObject();
    laidOut.clear();
    for (LayoutGroup* g : all) {
      GameObject* go = g->GetGameObject();
      if (!go || go->GetComponent<LayoutGroup>() != g) continue;
      // Depth counts the steps up to the root, 0 for a group on the root itself. An inactive
      // object on the way ends the climb, and the group is left out.
      int depth = 0;
      bool reached = false;
      for (const GameObject* x = go; x && x->ActiveSelf(); x = x->Parent(), ++depth) {
        if (x == root) {
          reached = true;
          break;
        }
      }
      if (!reached) continue;
      auto* rt = go->GetComponent<RectTransform>();
      if (!rt) continue;
      // Insertion by depth, deepest first (stable; no allocation once the list has grown).
      laidOut.push_back(Laid{depth, g, rt});
      for (std::size_t i = laidOut.size() - 1; i > 0 && laidOut[i - 1].depth < laidOut[i].depth; --i)
        std::swap(laidOut[i - 1], laidOut[i]);
    }
    // Deepest first, so a group is fitted after the groups inside it; groups at depths 1, 3, 2 are
    // fitted as 3, 2, 1. Placing runs the other way, so a group's rectangle is settled before it
    // places its own children.
    for (const Laid& l : laidOut)
      if (l.group->FitContent()) l.group->FitSize(*l.rect);
    for (auto it = laidOut.rbegin(); it != laidOut.rend(); ++it) it->group->PlaceChildren(*it->rect);
  }
}

void UiSystem::Draw(RenderBackend& backend) {
  StatsScope stats(FrameStats::TryGet(), &FrameTimes::uiMs);
  // Runs even when nothing will be drawn, so rectangles stay current for raycasts.
  UpdateLayout();
  if (!backend.WantsDraws()) {
    // Nothing reads the draw calls. Nested canvases get their order from RefreshOrder,
    // which every reader of it (raycasts) asks for first.
    lastDrawn = 0;
    return;
  }
  // Converts screen pixels to backend pixels: a 540 wide backend for a 1080 wide screen gives 0.5,
  // so a canvas scale of 2 draws at 1 pixel per unit. A zero screen width falls back to 1.
  float toBackend = Screen::Width() > 0 ? static_cast<float>(backend.Width()) / static_cast<float>(Screen::Width()) : 1.0f;
  int drawn = 0;
  Vector2 origin = Canvas::Origin() * toBackend;
  for (Canvas* c : sorted) {
    UiDrawContext ctx(backend, c->ScaleFactor() * toBackend, vertices, indices, origin);
    DrawWalk w{ctx, c->DrawOrderKey()};
    w.Walk(*c->GetGameObject(), {}, {});
    drawn += w.drawn;
  }
  lastDrawn = drawn;
}

// Does its work once per frame; later calls in the same frame return at once.
void UiSystem::RefreshOrder() {
  long long frame = Runtime::Current().GetTime().frameCount;
  if (frame == orderFrame) return;
  orderFrame = frame;
  SortCanvases();
  for (Canvas* c : sorted) OrderWalk{c->DrawOrderKey()}.Walk(*c->GetGameObject());
}

const std::vector<GraphicRaycaster*>& UiSystem::RaycastersTopmostFirst() {
  // Forces a new numbering, since canvases may have been switched or re-sorted since the last one
  // in this frame.
  orderFrame = -1;
  RefreshOrder();
  orderedRaycasters.clear();
  for (GraphicRaycaster* r : raycasters)
    if (r->IsActiveAndEnabled() && r->GetCanvas() && r->GetCanvas()->IsActiveAndEnabled()) orderedRaycasters.push_back(r);
  auto key = [](GraphicRaycaster* r) { return r->GetCanvas()->DrawOrderKey(); };
  for (std::size_t i = 1; i < orderedRaycasters.size(); ++i)
    for (std::size_t j = i; j > 0 && key(orderedRaycasters[j - 1]) < key(orderedRaycasters[j]); --j)
      std::swap(orderedRaycasters[j - 1], orderedRaycasters[j]);
  // The list is a member refilled by the next call, so callers should not keep the reference.
  return orderedRaycasters;
}

Graphic* UiSystem::RaycastAll(Vector2 p, GraphicRaycaster** hitBy) {
  for (GraphicRaycaster* r : RaycastersTopmostFirst()) {
    if (Graphic* g = r->Raycast(p)) {
      if (hitBy) *hitBy = r;
      return g;
    }
  }
  if (hitBy) *hitBy = nullptr;
  return nullptr;
}

bool UiSystem::PointerDown(Vector2 p, int pointerId) {
  // A second pointer is refused while a press is held; a repeated down from the same pointer is
  // accepted without restarting the press.
  if (pressActive) return pointerId == pressPointer;
  Graphic* g = RaycastAll(p);
  if (!g) return false;
  BeginPress(g, p, pointerId);
  return true;
}

// The press and drag handlers are searched for separately and may differ, as with a button inside
// a scrolling list. With no handler found the press is still held, so its moves and release are
// consumed.
bool UiSystem::BeginPress(Graphic* g, Vector2 p, int pointerId) {
  if (pressActive || !g) return false;
  pressActive = true;
  pressPointer = pointerId;
  dragging = false;
  pressPosition = lastPosition = p;
  GameObject* go = g->GetGameObject();
  pressHandler = FindHandler(go, [](IPointerHandler&) { return true; });
  dragHandler = FindHandler(go, [](IPointerHandler& h) { return h.WantsDrag(); });
  PointerEventData e{pointerId, p, p, {}, {}};
  if (auto* h = AsHandler(pressHandler.Get())) h->OnPointerDown(e);
  return true;
}

bool UiSystem::PointerMove(Vector2 p, int pointerId) {
  if (!pressActive || pointerId != pressPointer) return false;
  PointerEventData e{pointerId, p, pressPosition, p - lastPosition, {}};
  lastPosition = p;
  auto* drag = AsHandler(dragHandler.Get());
  // The distance is taken from the press position, not the last one, so many small moves add up to
  // a drag. If another handler takes the drag, the press is cancelled first; a handler that does
  // both keeps its press.
  if (!dragging && drag && (p - pressPosition).Magnitude() >= kDragThreshold) {
    dragging = true;
    if (pressHandler.Get() != dragHandler.Get()) CancelPress(e);
    drag->OnBeginDrag(e);
  }
  if (dragging && drag) drag->OnDrag(e);
  return true;
}

// Clearing the handler is what stops PointerUp from sending an up or a click after the cancel.
void UiSystem::CancelPress(const PointerEventData& e) {
  if (auto* h = AsHandler(pressHandler.Get())) h->OnPointerCancel(e);
  pressHandler.Reset();
}

bool UiSystem::PointerUp(Vector2 p, int pointerId) {
  if (!pressActive || pointerId != pressPointer) return false;
  PointerEventData e{pointerId, p, pressPosition, p - lastPosition, {}};
  pressActive = false;
  if (dragging) {
    if (auto* d = AsHandler(dragHandler.Get())) d->OnEndDrag(e);
  }
  if (Behaviour* pressed = pressHandler.Get()) {
    auto* h = AsHandler(pressed);
    h->OnPointerUp(e);
    // A click needs the release over the same handler.
    Graphic* g = RaycastAll(p);
    // Handlers are compared, not graphics: pressing a button's caption and releasing on its
    // background still clicks. The ray is cast after OnPointerUp, so it sees what that call
    // changed.
    Behaviour* over = g ? FindHandler(g->GetGameObject(), [](IPointerHandler&) { return true; }) : nullptr;
    if (over == pressed && pressed->IsActiveAndEnabled()) h->OnPointerClick(e);
  }
  pressHandler.Reset();
  dragHandler.Reset();
  dragging = false;
  return true;
}

// Returns true for a hit on a graphic even if no handler there wants scrolling. The press state is
// not touched.
bool UiSystem::Scroll(Vector2 p, float notches) {
  Graphic* g = RaycastAll(p);
  if (!g) return false;
  ScrollAt(g, p, notches);
  return true;
}

void UiSystem::ScrollAt(Graphic* g, Vector2 p, float notches) {
  if (!g) return;
  if (Behaviour* b = FindHandler(g->GetGameObject(), [](IPointerHandler& h) { return h.WantsScroll(); })) {
    PointerEventData e{0, p, p, {}, {0, notches}};
    AsHandler(b)->OnScroll(e);
  }
}

}  // namespace engine::ui
