/*
 * Drives the runtime from an SDL window. Open creates the window and gives its backend to the
 * render system, Start runs the hooks once and wires up the debug overlay, and RunFrame drains
 * events, steps the runtime and sleeps off the spare time. HandleEvent turns top-left positions
 * into bottom-left output pixels before feeding the input system. `closed` ends the loop, and
 * `watchStep` replaces the runtime step while a replay is shown. Shutdown undoes Open and may run
 * more than once.
 */
#include "engine/host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/debug/debug_gui.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/web/web.h"

namespace engine {
namespace {

// Letters, digits and F1 to F12 are consecutive in SDL, so an offset maps them; KeyCode must keep
// the same order. SDLK_c, two past SDLK_a, becomes KeyCode::A + 2. HandleEvent drops keys that map
// to None.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // the phone's back button
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    default:
      return KeyCode::None;
  }
}

// SDL numbers the buttons left, middle, right, while the input system wants left, right, middle,
// so a subtraction would not do. HandleEvent ignores the -1 given for extra buttons.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Small finger ids for SDL's 64-bit ones, reused after the finger lifts.
struct FingerIds {
  std::vector<std::pair<SDL_FingerID, int>> live;
  int Acquire(SDL_FingerID f) {
    for (auto& [sdl, id] : live)
      if (sdl == f) return id;
    // Takes the smallest id not in use: with 0 and 2 live, a new finger gets 1.
    int id = 0;
    while (std::any_of(live.begin(), live.end(), [id](const auto& p) { return p.second == id; })) ++id;
    live.emplace_back(f, id);
    return id;
  }
  // Frees the id for reuse; -1 for an unknown finger, so the caller feeds no Ended for it.
  int Release(SDL_FingerID f) {
    for (auto it = live.begin(); it != live.end(); ++it)
      if (it->first == f) {
        int id = it->second;
        live.erase(it);
        return id;
      }
    return -1;
  }
};

}  // namespace

WindowHost::WindowHost(Runtime& runtime, WindowHostOptions opts) : rt(runtime), options(std::move(opts)) {}

WindowHost::~WindowHost() { Shutdown(); }

bool WindowHost::Open() {
  if (window) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("Host: no display for a window: ") + SDL_GetError());
      return false;
    }
    // Shutdown quits the video subsystem only when this host started it.
    ownsVideo = true;
  }
  // Touches reach the game as touches; the mouse events SDL makes from them are dropped
  // in HandleEvent, and mouse clicks must not come back as touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, options.width), std::max(1, options.height), flags);
  if (!w) {
    Log::Error(std::string("Host: cannot open the window: ") + SDL_GetError());
    Shutdown();
    return false;
  }
  bool vsync = Time::VSyncCount() > 0;
  auto backend = CreateWindowBackend(w, vsync);
  if (!backend) {
    SDL_DestroyWindow(w);
    Shutdown();
    return false;
  }
  // Stored only once the backend exists; until then the failure path destroys `w` itself, and
  // Shutdown sees no window to destroy.
  window = w;
  appliedVSync = vsync ? 1 : 0;
  rt.Module<RenderSystem>().SetBackend(std::move(backend));
  // A player's machine: reachability is what the system's routes say.
  Web::SetFollowSystemReachability(true);
  closed = false;
  // Zero marks that no frame has been timed yet, so RunFrame uses 1/60 s for the first one.
  lastCounter = 0;
  return true;
}

// Called by the destructor and by a failed Open, so each part checks whether there is anything to
// undo. A backend of another kind is left in place.
void WindowHost::Shutdown() {
  if (window) {
    // The backend's renderer belongs to the window: it goes first.
    if (auto* rs = rt.TryModule<RenderSystem>();
        rs && rs->Backend() && rs->Backend()->GetKind() == RenderBackend::Kind::Window)
      rs->SetBackend(nullptr);
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    window = nullptr;
  }
  if (ownsVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo = false;
  }
}

void WindowHost::Start() {
  if (started) return;
  started = true;
  Application::RunStartupHooks();
  // The debug overlay reads the pointer through the input system, in backend pixels.
  DebugGui::Get().SetInputProvider([this] {
    DebugGuiInput in;
    auto* input = InputSystem::TryGet();
    if (!input) return in;
    Vector2 p = input->PointerPosition();
    // The input system has y up from the bottom and the overlay y down from the top: at height
    // 960, y 900 becomes 60.
    in.pointer = {p.x, static_cast<float>(RenderSystem::Get().OutputHeight()) - p.y};
    for (int b = 0; b < 3; ++b) {
      in.buttonHeld[b] = input->ButtonHeld(b);
      in.buttonPressed[b] = input->ButtonDown(b);
    }
    in.wheel = input->WheelDelta().y;
    in.touchCount = static_cast<int>(input->Touches().size());
    (void)this;
    return in;
  });
}

// The negated test also catches NaN, which gives 0 like zero and negative times. A 2 s stall gives
// MaxFrameDelta.
float WindowHost::ClampDelta(double measured) {
  if (!(measured > 0.0)) return 0.0f;
  return static_cast<float>(std::min(measured, static_cast<double>(MaxFrameDelta)));
}

// At a target of 30 with 0.010 s spent, the wait is 0.0333 - 0.010, about 0.023 s.
double WindowHost::PacingDelay(double elapsed, int targetFrameRate, int vSyncCount) {
  if (vSyncCount > 0) return 0.0;  // the present already waited for the display
  int fps = targetFrameRate > 0 ? targetFrameRate : 60;
  double frame = 1.0 / fps;
  return elapsed < frame ? frame - elapsed : 0.0;
}

void WindowHost::ApplyVSync() {
  int want = Time::VSyncCount() > 0 ? 1 : 0;
  if (want == appliedVSync) return;
  // Recorded before the attempt, so a renderer that refuses is warned about once per change of the
  // setting, not in each frame.
  appliedVSync = want;
  if (auto* rs = rt.TryModule<RenderSystem>(); rs && rs->Backend()) {
    if (!rs->Backend()->SetVSync(want == 1)) Log::Warning("Host: the renderer cannot switch vertical sync");
  }
}

void WindowHost::HandleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  // Window coordinates (top-left, y down, in window units) to screen pixels (bottom-left).
  auto toScreen = [&](float x, float y) {
    // Window units and output pixels can differ on high-density displays. With a 540 x 960 window
    // and 1080 x 1920 output, a click at (270, 240) becomes (540, 1440).
    float ww = 0, wh = 0;
    if (window) {
      int iw = 0, ih = 0;
      SDL_GetWindowSize(static_cast<SDL_Window*>(window), &iw, &ih);
      ww = static_cast<float>(iw);
      wh = static_cast<float>(ih);
    }
    float pw = static_cast<float>(RenderSystem::Get().OutputWidth());
    float ph = static_cast<float>(RenderSystem::Get().OutputHeight());
    // With no window size to scale by, the position is taken as output pixels, and only y is
    // flipped.
    if (ww <= 0 || wh <= 0) ww = pw, wh = ph;
    return Vector2{x * pw / ww, ph - y * ph / wh};
  };
  // Kept in the runtime, because a finger must hold its id from one event to the next.
  auto& fingers = rt.Module<FingerIds>();
  if (watchStep) {  // a replay: only closing counts
    bool close = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
    // Closing the last window can bring both a close event and SDL_QUIT; the `closed` check
    // notifies only for the first.
    if (close && !closed) {
      closed = true;
      rt.NotifyQuit();
    }
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      rt.NotifyQuitOnce();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        if (!rt.HasFocus()) rt.NotifyFocus(true);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (rt.HasFocus()) {
          // Key and button releases may go to another window once focus is lost, so held input is
          // let go here or it would stay down.
          InputSystem::Get().ReleaseAll();
          rt.NotifyFocus(false);
        }
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed = true;
        rt.NotifyQuitOnce();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (rt.HasFocus()) {
        InputSystem::Get().ReleaseAll();
        rt.NotifyFocus(false);
      }
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (!rt.HasFocus()) rt.NotifyFocus(true);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // made from a touch: the touch is fed itself
      int b = MapButton(e.button.button);
      if (b >= 0)
        InputSystem::Get().FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                           toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      InputSystem::Get().FeedMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL reverses the values when it reports a flipped wheel; the sign turns them back, so a
      // notch means the same on either setting.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputSystem::Get().FeedMouseWheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Made from the mouse, whose own event is already fed; passing it on would count one press
      // twice.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      float pw = static_cast<float>(RenderSystem::Get().OutputWidth());
      float ph = static_cast<float>(RenderSystem::Get().OutputHeight());
      // Finger coordinates are 0..1 over the window, top-left origin.
      Vector2 p{e.tfinger.x * pw, ph - e.tfinger.y * ph};
      if (e.type == SDL_FINGERDOWN) {
        InputSystem::Get().FeedTouch(fingers.Acquire(e.tfinger.fingerId), TouchPhase::Began, p);
      } else if (e.type == SDL_FINGERMOTION) {
        // Acquire returns the id given at finger down, so the whole drag keeps one id.
        InputSystem::Get().FeedTouch(fingers.Acquire(e.tfinger.fingerId), TouchPhase::Moved, p);
      } else if (int id = fingers.Release(e.tfinger.fingerId); id >= 0) {
        InputSystem::Get().FeedTouch(id, TouchPhase::Ended, p);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key is fed as one press until its release.
      if (e.key.repeat) break;
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k != KeyCode::None) InputSystem::Get().FeedKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    default:
      break;
  }
}

// Events are drained before the step, so the step sees this frame's input.
bool WindowHost::RunFrame() {
  if (closed || rt.QuitRequested()) return false;
  if (!started) Start();
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 frameStart = SDL_GetPerformanceCounter();
  double measured = lastCounter == 0 ? 1.0 / 60.0 : static_cast<double>(frameStart - lastCounter) / freq;
  lastCounter = frameStart;

  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(&e);
  // A close found while draining ends the run before another step.
  if (closed) return false;
  ApplyVSync();

  if (watchStep) {
    watchStep();
  } else {
    // Real time gets the full measurement while the step gets the clamped one: after a 2 s stall,
    // they receive 2 s and 1/3 s.
    rt.AdvanceRealtime(measured);
    rt.Step(ClampDelta(measured));
  }
  ++frames;

  // Counts event handling and the step, so the sleep covers only what is left of the frame.
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
  double delay = PacingDelay(elapsed, Time::TargetFrameRate(), Time::VSyncCount());
  if (delay > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  return !closed && !rt.QuitRequested();
}

// `frames` is the host's total, so frames already run through RunFrame count towards `maxFrames`.
// At least one frame is tried before the limit is checked.
void WindowHost::Run(int maxFrames) {
  while (RunFrame())
    if (maxFrames > 0 && frames >= maxFrames) break;
  // Also set when the limit stopped the loop, so a later RunFrame returns false at once.
  closed = true;
  rt.NotifyQuitOnce();
}

}  // namespace engine
