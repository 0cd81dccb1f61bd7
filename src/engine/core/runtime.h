// Process state: the scene, clocks, random generator, wall clock, hand-off queue, and the
// state of every process-wide module. Static facades read `Runtime::Current()`, so a test
// that makes a fresh Runtime starts from a clean process.
//   engine::Runtime rt;                 // becomes current
//   auto& s = rt.Module<PlayerState>(); // made on first use, destroyed with rt
//   rt.Step(1.0f / 60.0f);              // one frame
// Does not do: threads. Everything here belongs to the main thread except `Post`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// An engine service stepped by the frame (input, physics, animation, rendering, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void EarlyUpdate() {}             // before Start/Update: input
  virtual void FixedStep(float /*dt*/) {}   // after FixedUpdate of behaviours: physics
  virtual void PreLateUpdate() {}           // after routines, before LateUpdate: animation
  virtual void Render() {}                  // after LateUpdate
  virtual void EndOfFrame() {}              // after the destroy queue
};

// Where a runtime made without an explicit folder reads the game's assets: the source tree's
// folder (compiled in) until the app sets the folder it found (engine/core/asset_locator.h).
// Set it before making runtimes; not thread-safe.
[[nodiscard]] const std::filesystem::path& DefaultAssetsDir();
void SetDefaultAssetsDir(std::filesystem::path dir);

struct RuntimeOptions {
  std::uint32_t seed = 12345;
  std::filesystem::path assetsDir = DefaultAssetsDir();  // the source tree unless the app found others
  std::filesystem::path dataDir;  // empty: nothing persistent (preferences in memory)
  bool debugBuild = false;
  std::unique_ptr<Clock> clock;   // null: the system clock
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  [[nodiscard]] static Runtime& Current();
  [[nodiscard]] static Runtime* CurrentOrNull();

  [[nodiscard]] Scene& GetScene() { return scene; }
  [[nodiscard]] TimeState& GetTime() { return time; }
  [[nodiscard]] Clock& GetClock() { return *clock; }
  void SetClock(std::unique_ptr<Clock> c) { clock = std::move(c); }
  [[nodiscard]] std::mt19937& Rng() { return rng; }
  [[nodiscard]] const std::filesystem::path& AssetsDir() const { return options.assetsDir; }
  [[nodiscard]] const std::filesystem::path& DataDir() const { return options.dataDir; }
  [[nodiscard]] bool IsDebugBuild() const { return options.debugBuild; }
  // Whether the caller runs on the thread that made this runtime (its main thread).
  [[nodiscard]] bool OnOwnThread() const { return std::this_thread::get_id() == ownThread; }
  // True from the start of the destructor: modules and the scene are being taken down.
  [[nodiscard]] bool Closing() const { return closing; }
  void SetDebugBuild(bool on) { options.debugBuild = on; }

  // State of a process-wide module, made on first use and destroyed with the runtime
  // (after the scene, in reverse order of creation).
  template <class T>
  T& Module() {
    // A per-type slot index makes the common look-up an array read (hot paths ask often).
    const std::size_t slot = SlotOf<T>();
    if (slot < slots.size() && slots[slot]) [[likely]]
      return *static_cast<T*>(slots[slot]);
    return MakeModule<T>(slot);
  }
  template <class T>
  [[nodiscard]] T* TryModule() {
    const std::size_t slot = SlotOf<T>();
    return slot < slots.size() ? static_cast<T*>(slots[slot]) : nullptr;
  }

  // Thread-safe: runs `fn` on the main thread at the start of the next frame.
  void Post(std::function<void()> fn);
  // Runs what was posted; Step calls it, tests may too.
  void DrainPosted();

  // One frame of `unscaledDelta` seconds (the host measures or fixes it).
  void Step(float unscaledDelta);
  // Real time as the host measures it (headless hosts advance it with the frames).
  void AdvanceRealtime(double seconds) { time.realtime += seconds; }

  [[nodiscard]] int NextInstanceId() { return ++lastInstanceId; }

  // Raised by the host; the lifecycle module listens.
  Event<bool> OnApplicationFocus;
  Event<> OnApplicationQuit;
  void NotifyFocus(bool focused);
  void NotifyQuit();
  // Raises quit unless this runtime has raised it already: a run ends once, whether the
  // window was closed or the app stops on its own, so the game stamps and saves once.
  void NotifyQuitOnce();
  [[nodiscard]] bool QuitNotified() const { return quitNotified; }
  [[nodiscard]] bool HasFocus() const { return focused; }
  [[nodiscard]] bool QuitRequested() const { return quitRequested; }
  void RequestQuit() { quitRequested = true; }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    std::size_t slot = 0;
  };
  static std::size_t NextSlot();
  template <class T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextSlot();  // type identity only, no game state
    return slot;
  }
  template <class T>
  struct Holder final : HolderBase {
    T value;
  };
  // Module's first use of a type: out of the inlined look-up.
  template <class T>
  [[gnu::noinline]] T& MakeModule(std::size_t slot) {
    auto holder = std::make_unique<Holder<T>>();
    holder->slot = slot;
    T* raw = &holder->value;
    if (slots.size() <= slot) slots.resize(slot + 1, nullptr);
    slots[slot] = raw;
    moduleOrder.push_back(std::move(holder));
    if constexpr (std::is_base_of_v<EngineSystem, T>) systems.push_back(raw);
    return *raw;
  }

  RuntimeOptions options;
  Runtime* previous = nullptr;
  std::unique_ptr<Clock> clock;
  std::mt19937 rng;
  TimeState time;
  int lastInstanceId = 0;
  bool focused = true;
  bool quitRequested = false;
  bool quitNotified = false;
  bool closing = false;
  std::thread::id ownThread = std::this_thread::get_id();
  std::vector<void*> slots;  // by SlotOf<T>()
  std::vector<std::unique_ptr<HolderBase>> moduleOrder;
  std::vector<EngineSystem*> systems;
  std::mutex postMutex;
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> draining;
  // Last member: destroyed first, while every module still exists.
  Scene scene;
};

}  // namespace engine
