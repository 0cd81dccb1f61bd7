// Pointer, touch and keyboard input: the static `Input` facade the game reads, the
// `InputSystem` module the host feeds, and the routing of presses to the UI and to 2D
// colliders.
//   if (Input::GetMouseButtonDown(1)) ToggleOverlay();
//   InputSystem::Get().Tap({270, 480});  // a scripted tap (bots, tests)
//
// Screen positions are pixels with the origin at the BOTTOM-left corner, y up (as Camera
// and the UI use them); hosts convert their window coordinates before feeding.
// Frames: events fed between two frames are applied in order at the start of the next one
// (EarlyUpdate, before Start and Update), so a press and release fed together both show
// (down and up in the same frame) and each routed press is delivered once.
// Routing of a press (left mouse button, a touch that begins, the space bar):
//   1. the enabled raycasters (IPointerRaycaster: UI canvases, the debug overlay), highest
//      Priority() first (equal priorities: the one added last first); the first whose
//      Raycast returns true takes the press and later gets its moves and release;
//   2. otherwise the 2D colliders under the point (screen to world through Camera::Main()
//      or the function set with SetScreenToWorld), nearest first (lowest z, then the one
//      created last): the first whose object or an ancestor has an enabled behaviour with
//      IPointerDownHandler / IPointerUpHandler / IPointerClickHandler takes it; colliders
//      without handlers (coins, shells) do not block the ones behind them.
// The space bar is a tap at the centre of the screen (the render system's output size, which
// the cameras convert with) routed the same way, so it fires in play and is caught by a menu
// covering the centre.
// Single-touch mode (MultiTouchEnabled false): only the first finger counts until it lifts;
// others are ignored. The first finger also drives mouse button 0 and MousePosition, as
// touch screens do; hosts must not feed the mouse events their platform synthesises from
// touches.
// Does not do: gestures, text entry, gamepads, hover events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

class Collider2D;
class GameObject;

enum class KeyCode {
  None = 0,
  Space, Return, Escape, Backspace, Tab,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int FingerId = 0;
  Vector2 Position{};       // screen pixels, bottom-left origin
  Vector2 DeltaPosition{};  // since the last frame
  TouchPhase Phase = TouchPhase::Began;
};

// Pointer ids of presses that are not touches (touch presses use their finger id, 0 or more).
inline constexpr int kMousePointerId = -1;
inline constexpr int kKeyboardPointerId = -2;

// A press, its moves and its release as the router hands them on.
struct PointerEvent {
  int PointerId = kMousePointerId;
  Vector2 Position{};       // screen pixels, bottom-left origin
  Vector2 PressPosition{};  // where the press began
  Vector2 Delta{};          // since the last event of this pointer
  Vector2 WorldPosition{};  // the world point under Position (filled for collider routes)
  // Collider route: the collider under the press and the object that took it.
  Collider2D* Collider = nullptr;
  GameObject* Target = nullptr;
  bool FromKeyboard = false;  // the space bar
  // The press ended without a real release (focus lost, touch cancelled): an up, no click.
  bool Canceled = false;
};

// A source of screen-space hits above the world: each UI canvas's GraphicRaycaster, the
// debug overlay while it wants the pointer. Register with InputSystem::AddRaycaster while
// it lives (e.g. OnEnable) and remove it before it dies (OnDisable/OnDestroy).
class IPointerRaycaster {
 public:
  virtual ~IPointerRaycaster() = default;
  // Higher is on top (e.g. the canvas sorting order).
  [[nodiscard]] virtual int Priority() const = 0;
  // Disabled raycasters are skipped (a GraphicRaycaster switched off to block input).
  [[nodiscard]] virtual bool IsEnabled() const = 0;
  // A press at `screenPos`: return true to take it (something of yours is under the
  // point), and deliver the down to your element yourself. `event` may be filled in
  // (Target); the router keeps it for the moves and the release.
  virtual bool Raycast(Vector2 screenPos, PointerEvent& event) = 0;
  // Follow-ups of a press this raycaster took; sent even if it was disabled since.
  virtual void OnPointerMove(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Mouse wheel over the screen (notches, y positive away from the user); return true to
  // take it. Offered top first like presses.
  virtual bool OnScroll(Vector2 /*screenPos*/, Vector2 /*delta*/) { return false; }
};

// Implemented by behaviours that want presses on their object's colliders (or on the
// colliders of their descendants). `event.Collider` is the collider hit.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};
// The release of a press this object took, wherever the pointer is then.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};
// A release over the same object that took the press.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// The runtime's input module (made on first use; hosts and the app make it early).
class InputSystem final : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  [[nodiscard]] static InputSystem& Get();
  [[nodiscard]] static InputSystem* TryGet();

  // ---- fed by the host between frames (main thread); screen pixels, bottom-left origin --
  // Buttons: 0 left, 1 right, 2 middle (others ignored).
  void FeedMouseButton(int button, bool down, Vector2 position);
  void FeedMouseMove(Vector2 position);
  void FeedMouseWheel(Vector2 notches);
  // Began, Moved, Ended or Canceled; a finger id may be reused after it ended.
  void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  void FeedKey(KeyCode key, bool down);
  // Focus lost: every held button, finger and key is released (ups delivered).
  void ReleaseAll();

  // ---- scripted input (bots, tests) ----
  // A left press and release at `position`, both in the next frame.
  void Tap(Vector2 position);
  // A space bar press and release in the next frame.
  void TapSpace();

  // ---- routing ----
  void AddRaycaster(IPointerRaycaster* raycaster);
  void RemoveRaycaster(IPointerRaycaster* raycaster);
  // Screen pixels to world units for the collider route; unset: Camera::Main(), and no
  // collider route while there is no camera.
  void SetScreenToWorld(std::function<Vector2(Vector2)> convert);
  // Object layers the collider route sees (default all).
  void SetColliderLayerMask(std::uint32_t mask) { colliderMask = mask; }
  [[nodiscard]] std::uint32_t ColliderLayerMask() const { return colliderMask; }
  // Presses routed since start-up, and how many went to raycasters / colliders (tests).
  struct RouteStats {
    long long presses = 0, toRaycasters = 0, toColliders = 0;
  };
  [[nodiscard]] const RouteStats& Stats() const { return stats; }

  void EarlyUpdate() override;

  // ---- state of the current frame (the Input facade reads these) ----
  [[nodiscard]] bool ButtonDown(int b) const;
  [[nodiscard]] bool ButtonHeld(int b) const;
  [[nodiscard]] bool ButtonUp(int b) const;
  [[nodiscard]] Vector2 PointerPosition() const { return pointerPosition; }
  [[nodiscard]] Vector2 WheelDelta() const { return wheel; }
  [[nodiscard]] bool KeyDown(KeyCode k) const;
  [[nodiscard]] bool KeyHeld(KeyCode k) const;
  [[nodiscard]] bool KeyUp(KeyCode k) const;
  [[nodiscard]] const std::vector<Touch>& Touches() const { return touches; }
  [[nodiscard]] bool MultiTouch() const { return multiTouch; }
  void SetMultiTouch(bool on);

  // ---- recording and replay ----
  // One fed event, as the queue holds it.
  struct RawEvent {
    enum class Kind { Button, Move, Wheel, Touch, Key, ReleaseAll } kind;
    int code = 0;  // button, finger id or key
    bool down = false;
    bool canceled = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{};
  };
  // Sees every event as it is applied, at the start of the frame it acts in (host-fed and
  // scripted alike); null stops it.
  void SetRecorder(std::function<void(const RawEvent&)> recorder) { record = std::move(recorder); }
  // Queues a recorded event for the next frame, as if the host had fed it.
  void FeedRaw(const RawEvent& e) { queue.push_back(e); }

 private:
  // A press in progress: who took it.
  struct Press {
    int pointerId = 0;
    IPointerRaycaster* raycaster = nullptr;
    GameObject* target = nullptr;
    std::shared_ptr<ObjectLife> targetLife;
    PointerEvent event;
  };
  void Apply(const RawEvent& e);
  void BeginPress(int pointerId, Vector2 position, bool fromKeyboard);
  void MovePress(int pointerId, Vector2 position);
  void EndPress(int pointerId, Vector2 position, bool canceled = false);
  bool RouteToColliders(Press& press);
  Press* FindPress(int pointerId);
  void SortRaycasters();

  std::function<void(const RawEvent&)> record;
  std::vector<RawEvent> queue;
  std::vector<RawEvent> applying;
  std::vector<IPointerRaycaster*> raycasters;  // in order of adding
  std::vector<IPointerRaycaster*> sorted;
  std::vector<Press> presses;
  std::vector<Collider2D*> hits;
  std::function<Vector2(Vector2)> screenToWorld;
  std::uint32_t colliderMask = 0xffffffffu;
  RouteStats stats;

  bool held[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
  std::vector<bool> keyHeld, keyDown, keyUp;
  Vector2 pointerPosition{};
  Vector2 wheel{};
  std::vector<Touch> touches;
  int primaryFinger = -1;  // the finger that drives the mouse emulation
  bool multiTouch = true;
};

// The game's view of input in the current frame.
class Input {
 public:
  // 0 left (also the first finger), 1 right, 2 middle.
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
  // Screen pixels, bottom-left origin; z is 0.
  [[nodiscard]] static Vector3 MousePosition();
  [[nodiscard]] static Vector2 MouseScrollDelta();
  [[nodiscard]] static bool GetKeyDown(KeyCode key);
  [[nodiscard]] static bool GetKey(KeyCode key);
  [[nodiscard]] static bool GetKeyUp(KeyCode key);
  // Fingers on the screen this frame (ended ones are reported in the frame they end).
  [[nodiscard]] static int TouchCount();
  [[nodiscard]] static Touch GetTouch(int index);
  [[nodiscard]] static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace engine
