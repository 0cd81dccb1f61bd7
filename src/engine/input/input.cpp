/*
 * Turns raw host events into per-frame input state and routes each press to one taker. The Feed
 * calls only append to a queue; EarlyUpdate clears the previous frame's edges, then runs the
 * queued events one by one through Apply, which updates button, key and touch state. Presses from
 * the left button, a finger or the space bar go through BeginPress, which offers them to the
 * raycasters and then to 2D colliders, and a taken press stays in a list keyed by pointer id until
 * EndPress removes it. The Input functions at the end read the resulting state.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// Count is the last enumerator, so this gives one slot per key, with None occupying slot 0.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

// Maps a key to its slot in the key vectors. Anything out of range, including a negative value,
// which wraps to a huge unsigned one, falls back to slot 0, so lookups stay within the vectors.
std::size_t KeyIndex(KeyCode k) {
  auto i = static_cast<std::size_t>(k);
  return i < kKeyCount ? i : 0;
}

// The limit of 3 must match the size of the held, down and up arrays, which are indexed directly
// after this check.
bool ValidButton(int b) { return b >= 0 && b < 3; }

// Where the space bar taps: the middle of the play area, where cameras and canvases centre.
Vector2 ScreenCentre() {
  Rect area = RenderSystem::Get().PlayArea();
  return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

// Handler interfaces are not related to Component, so the dynamic_cast works sideways from the
// object's real type. Disabled behaviours do not count, so an object whose handlers are all off
// lets a press go on to its parent or to what lies behind.
template <class Handler>
bool HasHandler(const GameObject& go) {
  for (const auto& c : go.Components()) {
    Behaviour* b = c->AsBehaviour();
    if (b && b->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
  }
  return false;
}

bool HasAnyHandler(const GameObject& go) {
  return HasHandler<IPointerDownHandler>(go) || HasHandler<IPointerUpHandler>(go) || HasHandler<IPointerClickHandler>(go);
}

// Calls `fn` on every enabled behaviour of `go` implementing Handler, in component order.
template <class Handler, class F>
void Deliver(GameObject& go, F&& fn) {
  // A handler may destroy the object it is called on. This keeps the life record so the loop can
  // see that after each call and stop before touching the component list again.
  auto life = go.Life();
  const auto& comps = go.Components();
  // The count is taken once, so components appended by a handler are not called for this event;
  // the second test in the loop covers a list that shrinks meanwhile.
  std::size_t n = comps.size();
  for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    Behaviour* b = c->AsBehaviour();
    if (!b || !b->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c)) fn(*h);
    if (!life->alive) return;
  }
}

// The object a collider's press goes to: the nearest at or above it with a handler.
GameObject* HandlerObjectFor(Collider2D* c) {
  // Inactive objects are passed over but the climb goes on, so an active ancestor with a handler
  // can still take the press.
  for (GameObject* go = c->GetGameObject(); go; go = go->Parent())
    if (go->ActiveInHierarchy() && HasAnyHandler(*go)) return go;
  return nullptr;
}

}  // namespace

// ---- InputSystem ---------------------------------------------------------------------

InputSystem::InputSystem()
    : keyHeld(kKeyCount, false), keyDown(kKeyCount, false), keyUp(kKeyCount, false) {
  // Capacity for ordinary frames, so feeding and routing seldom allocate during play; larger
  // bursts still grow the vectors.
  queue.reserve(32);
  applying.reserve(32);
  touches.reserve(10);
  presses.reserve(10);
  hits.reserve(16);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Get() { return Runtime::Current().Module<InputSystem>(); }

InputSystem* InputSystem::TryGet() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->TryModule<InputSystem>() : nullptr;
}

void InputSystem::FeedMouseButton(int button, bool isDown, Vector2 position) {
  if (!ValidButton(button)) return;
  queue.push_back({RawEvent::Kind::Button, button, isDown, false, TouchPhase::Began, position});
}

void InputSystem::FeedMouseMove(Vector2 position) {
  queue.push_back({RawEvent::Kind::Move, 0, false, false, TouchPhase::Moved, position});
}

void InputSystem::FeedMouseWheel(Vector2 notches) {
  queue.push_back({RawEvent::Kind::Wheel, 0, false, false, TouchPhase::Moved, notches});
}

void InputSystem::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
  if (phase == TouchPhase::Stationary) return;  // the system works that out itself
  queue.push_back({RawEvent::Kind::Touch, fingerId, false, false, phase, position});
}

void InputSystem::FeedKey(KeyCode key, bool isDown) {
  // None and Count are not real keys. Refusing them here keeps events fed this way out of slot 0,
  // the one KeyIndex uses as its fallback.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  queue.push_back({RawEvent::Kind::Key, static_cast<int>(key), isDown, false, TouchPhase::Began, {}});
}

void InputSystem::ReleaseAll() {
  // Queued like other input, so it releases what is held at its place in the queue: a press fed
  // before it is cancelled, one fed after it survives.
  queue.push_back({RawEvent::Kind::ReleaseAll, 0, false, true, TouchPhase::Canceled, {}});
}

void InputSystem::Tap(Vector2 position) {
  FeedMouseButton(0, true, position);
  FeedMouseButton(0, false, position);
}

void InputSystem::TapSpace() {
  FeedKey(KeyCode::Space, true);
  FeedKey(KeyCode::Space, false);
}

void InputSystem::AddRaycaster(IPointerRaycaster* r) {
  assert(r && "InputSystem::AddRaycaster: null raycaster");
  // Adding the same raycaster twice keeps its first place, so it is offered a press once and its
  // rank among equal priorities does not change.
  if (std::find(raycasters.begin(), raycasters.end(), r) == raycasters.end()) raycasters.push_back(r);
}

void InputSystem::RemoveRaycaster(IPointerRaycaster* r) {
  raycasters.erase(std::remove(raycasters.begin(), raycasters.end(), r), raycasters.end());
  // The press itself stays listed. It has no collider target either, so its later moves and
  // release are absorbed without calling anyone.
  for (auto& p : presses)
    if (p.raycaster == r) p.raycaster = nullptr;  // no follow-ups to a raycaster that is gone
}

void InputSystem::SetScreenToWorld(std::function<Vector2(Vector2)> convert) { screenToWorld = std::move(convert); }

void InputSystem::SetMultiTouch(bool on) { multiTouch = on; }

bool InputSystem::ButtonDown(int b) const { return ValidButton(b) && down[b]; }
bool InputSystem::ButtonHeld(int b) const { return ValidButton(b) && held[b]; }
bool InputSystem::ButtonUp(int b) const { return ValidButton(b) && up[b]; }
bool InputSystem::KeyDown(KeyCode k) const { return keyDown[KeyIndex(k)]; }
bool InputSystem::KeyHeld(KeyCode k) const { return keyHeld[KeyIndex(k)]; }
bool InputSystem::KeyUp(KeyCode k) const { return keyUp[KeyIndex(k)]; }

// The order matters: last frame's edges and deltas are cleared before new events are applied,
// otherwise a down or up would be reported for more than one frame. Held state carries over
// untouched.
void InputSystem::EarlyUpdate() {
  for (int b = 0; b < 3; ++b) down[b] = up[b] = false;
  std::fill(keyDown.begin(), keyDown.end(), false);
  std::fill(keyUp.begin(), keyUp.end(), false);
  wheel = {};
  // An ended touch stays in the list for the rest of the frame in which it ended, so the game can
  // see it, and is dropped here at the start of the next.
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; }),
                touches.end());
  for (auto& t : touches) {
    t.Phase = TouchPhase::Stationary;
    t.DeltaPosition = {};
  }
  // Handlers may feed more (scripted input); that waits for the next frame.
  applying.swap(queue);
  // After the swap, handlers that feed events append to the other vector, so this loop's iterators
  // stay valid.
  for (const RawEvent& e : applying) {
    // Only queued events are recorded. The releases that ReleaseAll generates inside Apply are
    // not, because replaying the ReleaseAll event produces them again.
    if (record) record(e);
    Apply(e);
  }
  applying.clear();
}

void InputSystem::Apply(const RawEvent& e) {
  switch (e.kind) {
    case RawEvent::Kind::Button: {
      int b = e.code;
      pointerPosition = e.position;
      // Only changes of state act: a repeated down while held, or an up with no down before it, is
      // ignored. For a tap, the down sets held and down, then the up clears held and sets up, so
      // the frame ends with down and up true and held false.
      if (e.down && !held[b]) {
        held[b] = down[b] = true;
        if (b == 0) BeginPress(kMousePointerId, e.position, false);
      } else if (!e.down && held[b]) {
        held[b] = false;
        up[b] = true;
        if (b == 0) EndPress(kMousePointerId, e.position, e.canceled);
      }
      break;
    }
    case RawEvent::Kind::Move:
      pointerPosition = e.position;
      // While a finger drives button 0, held[0] is true without a mouse press, so mouse moves are
      // not treated as a drag.
      if (held[0] && primaryFinger < 0) MovePress(kMousePointerId, e.position);
      break;
    case RawEvent::Kind::Wheel: {
      wheel += e.position;
      SortRaycasters();
      // Raycasters that decline the scroll let it pass to the next one down. The wheel total above
      // is updated whether or not one takes it.
      for (IPointerRaycaster* r : sorted)
        if (r->IsEnabled() && r->OnScroll(pointerPosition, e.position)) break;
      break;
    }
    case RawEvent::Kind::Touch: {
      auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.FingerId == e.code; });
      if (e.phase == TouchPhase::Began) {
        if (it != touches.end()) {
          if (it->Phase != TouchPhase::Ended && it->Phase != TouchPhase::Canceled) break;  // already down
          // The finger lifted and came back within one frame. The new touch replaces the ended
          // entry, so a finger id appears at most once in the list.
          touches.erase(it);
        }
        // Touches that ended earlier in this frame do not count as down, so in single-touch mode a
        // new finger can start in the same frame the old one lifted.
        bool anyDown = std::any_of(touches.begin(), touches.end(), [](const Touch& t) {
          return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled;
        });
        if (!multiTouch && anyDown) break;  // single touch: later fingers do not exist
        touches.push_back(Touch{e.code, e.position, {}, TouchPhase::Began});
        // Only a newly landing finger can become primary. If fingers 0 and 1 are down and 0 lifts,
        // finger 1 does not take over the mouse; the next finger to land does.
        if (primaryFinger < 0) {
          primaryFinger = e.code;
          pointerPosition = e.position;
          held[0] = down[0] = true;
        }
        BeginPress(e.code, e.position, false);
        break;
      }
      if (it == touches.end() || it->Phase == TouchPhase::Ended || it->Phase == TouchPhase::Canceled) break;
      // Sums all movement within the frame: from x 10, moves to 14 and then 20 add 4 and 6, giving
      // a delta of 10. It must run before Position is overwritten.
      it->DeltaPosition += e.position - it->Position;
      it->Position = e.position;
      bool primary = e.code == primaryFinger;
      if (primary) pointerPosition = e.position;
      if (e.phase == TouchPhase::Moved) {
        // A touch that lands and moves in the same frame keeps reporting Began, so the game does
        // not miss its start.
        if (it->Phase != TouchPhase::Began) it->Phase = TouchPhase::Moved;
        MovePress(e.code, e.position);
      } else {
        it->Phase = e.phase;
        EndPress(e.code, e.position, e.phase == TouchPhase::Canceled);
        if (primary) {
          primaryFinger = -1;
          held[0] = false;
          up[0] = true;
        }
      }
      break;
    }
    case RawEvent::Kind::Key: {
      std::size_t k = KeyIndex(static_cast<KeyCode>(e.code));
      if (e.down && !keyHeld[k]) {
        keyHeld[k] = keyDown[k] = true;
        if (static_cast<KeyCode>(e.code) == KeyCode::Space)
          BeginPress(kKeyboardPointerId, ScreenCentre(), true);
      } else if (!e.down && keyHeld[k]) {
        keyHeld[k] = false;
        keyUp[k] = true;
        if (static_cast<KeyCode>(e.code) == KeyCode::Space)
          EndPress(kKeyboardPointerId, ScreenCentre(), e.canceled);
      }
      break;
    }
    case RawEvent::Kind::ReleaseAll: {
      // Button 0 is skipped while a finger drives it, because cancelling that finger in the next
      // loop releases the button too. Each release goes back through Apply marked as canceled, so
      // takers get an up but no click.
      for (int b = 0; b < 3; ++b)
        if (held[b] && !(b == 0 && primaryFinger >= 0))
          Apply({RawEvent::Kind::Button, b, false, true, TouchPhase::Began, pointerPosition});
      for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled)
          Apply({RawEvent::Kind::Touch, t.FingerId, false, true, TouchPhase::Canceled, t.Position});
      }
      // Starts at 1 because slot 0 belongs to None, which is not a key.
      for (std::size_t k = 1; k < kKeyCount; ++k)
        if (keyHeld[k]) Apply({RawEvent::Kind::Key, static_cast<int>(k), false, true, TouchPhase::Began, {}});
      break;
    }
  }
}

void InputSystem::SortRaycasters() {
  // Top first; equal priorities: the one added last is on top. Insertion sort: a handful
  // of raycasters, and no allocation beyond the kept capacity.
  sorted.assign(raycasters.rbegin(), raycasters.rend());
  // The copy starts in reverse order of adding, and the strict comparison leaves ties as they are.
  // Added as A(0), B(5), C(0), the list starts C, B, A and ends B, C, A.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    for (std::size_t j = i; j > 0 && sorted[j]->Priority() > sorted[j - 1]->Priority(); --j)
      std::swap(sorted[j], sorted[j - 1]);
}

// The returned pointer is into the presses vector, so it must not be used after a press is added
// or removed.
InputSystem::Press* InputSystem::FindPress(int pointerId) {
  for (auto& p : presses)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

void InputSystem::BeginPress(int pointerId, Vector2 position, bool fromKeyboard) {
  // A pointer has at most one press. An earlier one that was not released is ended first, with a
  // normal up, so its taker is not left waiting.
  if (FindPress(pointerId)) EndPress(pointerId, position);
  // Counts every press offered, taken or not, so it can exceed the sum of the two route counters.
  ++stats.presses;
  Press p;
  p.pointerId = pointerId;
  p.event.PointerId = pointerId;
  p.event.Position = p.event.PressPosition = position;
  p.event.FromKeyboard = fromKeyboard;
  SortRaycasters();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    IPointerRaycaster* r = sorted[i];
    if (!r->IsEnabled()) continue;
    if (r->Raycast(position, p.event)) {
      // The raycaster may have removed itself while handling the press. RemoveRaycaster only
      // clears presses already in the list, and this one is not there yet, so it is checked here
      // before being stored.
      p.raycaster = std::find(raycasters.begin(), raycasters.end(), r) != raycasters.end() ? r : nullptr;
      ++stats.toRaycasters;
      presses.push_back(std::move(p));
      return;
    }
  }
  // If no collider takes the press either, it is not stored, and its later moves and release find
  // nothing in FindPress.
  if (RouteToColliders(p)) {
    ++stats.toColliders;
    presses.push_back(std::move(p));
  }
}

bool InputSystem::RouteToColliders(Press& p) {
  if (!PhysicsWorld::TryGet()) return false;  // nothing physical in this runtime
  Vector2 world;
  if (screenToWorld) {
    world = screenToWorld(p.event.Position);
  } else if (Camera* cam = Camera::Main()) {
    Vector3 w = cam->ScreenToWorldPoint({p.event.Position.x, p.event.Position.y, 0.0f});
    world = {w.x, w.y};
  } else {
    return false;
  }
  p.event.WorldPosition = world;
  Physics2D::OverlapPointAll(world, hits, colliderMask);
  for (Collider2D* c : hits) {
    GameObject* target = HandlerObjectFor(c);
    if (!target) continue;  // no handler: does not block what lies behind
    p.event.Collider = c;
    p.event.Target = target;
    // The raw pointer is kept together with the object's life record, because the object may be
    // destroyed before the release; EndPress checks the record before using the pointer.
    p.target = target;
    p.targetLife = target->Life();
    PointerEvent ev = p.event;
    Deliver<IPointerDownHandler>(*target, [&](IPointerDownHandler& h) { h.OnPointerDown(ev); });
    return true;
  }
  return false;
}

void InputSystem::MovePress(int pointerId, Vector2 position) {
  Press* p = FindPress(pointerId);
  if (!p) return;
  // Measured from the last event, so it must be computed before Position changes. Only raycasters
  // are told of moves; for a collider press just the stored event is updated.
  p->event.Delta = position - p->event.Position;
  p->event.Position = position;
  if (p->raycaster) p->raycaster->OnPointerMove(p->event);
}

void InputSystem::EndPress(int pointerId, Vector2 position, bool canceled) {
  Press* found = FindPress(pointerId);
  if (!found) return;
  // The press is taken out of the list before any handler runs. The last entry fills the gap,
  // which is fine because presses are looked up by id and their order has no meaning.
  Press p = std::move(*found);
  *found = std::move(presses.back());
  presses.pop_back();
  p.event.Delta = position - p.event.Position;
  p.event.Position = position;
  p.event.Canceled = canceled;
  if (p.raycaster) {
    p.raycaster->OnPointerUp(p.event);
    return;
  }
  // Ends here when the target was destroyed during the press, or when the raycaster that took it
  // has been removed, since such a press has no target.
  if (!p.target || !p.targetLife || !p.targetLife->alive) return;
  GameObject* target = p.target;
  PointerEvent ev = p.event;
  Deliver<IPointerUpHandler>(*target, [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
  // The up handler may have destroyed or deactivated the object, so both are checked again before
  // a click is considered.
  if (canceled || !p.targetLife->alive || !target->ActiveInHierarchy()) return;
  // A click when the release is over the object that took the press.
  if (!ev.FromKeyboard) {
    // Only pointer presses are hit-tested on release; a space press goes straight to the click.
    // The target may be any of the hits, not just the nearest, so another object that has moved in
    // front does not prevent the click.
    bool over = false;
    if (screenToWorld) {
      ev.WorldPosition = screenToWorld(position);
    } else if (Camera* cam = Camera::Main()) {
      Vector3 w = cam->ScreenToWorldPoint({position.x, position.y, 0.0f});
      ev.WorldPosition = {w.x, w.y};
    }
    Physics2D::OverlapPointAll(ev.WorldPosition, hits, colliderMask);
    for (Collider2D* c : hits)
      if (HandlerObjectFor(c) == target) {
        over = true;
        ev.Collider = c;
        break;
      }
    if (!over) return;
  }
  Deliver<IPointerClickHandler>(*target, [&](IPointerClickHandler& h) { h.OnPointerClick(ev); });
}

// ---- Input ---------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) { return InputSystem::Get().ButtonDown(button); }
bool Input::GetMouseButton(int button) { return InputSystem::Get().ButtonHeld(button); }
bool Input::GetMouseButtonUp(int button) { return InputSystem::Get().ButtonUp(button); }
Vector3 Input::MousePosition() {
  Vector2 p = InputSystem::Get().PointerPosition();
  return {p.x, p.y, 0.0f};
}
Vector2 Input::MouseScrollDelta() { return InputSystem::Get().WheelDelta(); }
bool Input::GetKeyDown(KeyCode key) { return InputSystem::Get().KeyDown(key); }
bool Input::GetKey(KeyCode key) { return InputSystem::Get().KeyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { return InputSystem::Get().KeyUp(key); }
// Includes touches that ended this frame, so the count can exceed the number of fingers still
// down.
int Input::TouchCount() { return static_cast<int>(InputSystem::Get().Touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = InputSystem::Get().Touches();
  assert(index >= 0 && index < static_cast<int>(t.size()) && "Input::GetTouch: index out of range");
  // Where asserts are compiled out, a bad index yields a default Touch, with finger id 0 and phase
  // Began, so callers should check TouchCount first.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<std::size_t>(index)];
}
bool Input::MultiTouchEnabled() { return InputSystem::Get().MultiTouch(); }
void Input::SetMultiTouchEnabled(bool enabled) { InputSystem::Get().SetMultiTouch(enabled); }

}  // namespace engine
