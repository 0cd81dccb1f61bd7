// One instance per class: scene-component singletons made on demand under a shared
// persistent root, and the registry behind them.
//   class Scheduler : public SingletonBehaviour<Scheduler> { PINATA_TYPE(Scheduler) ... };
//   Scheduler* s = Scheduler::Instance();        // made under "AutoSingletons" if needed
//   if (auto* s = Scheduler::InstanceIfExist()) s->UnscheduleAllMethodForTarget(this);
// The registry's state lives per class in a runtime module, so every runtime starts clean.
// Once the last registered instance is destroyed, Instance gives null for the rest of the
// run (so OnDestroy code should use InstanceIfExist). No scene search for an unregistered
// instance is made. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"

namespace foundation {

// Name of the shared root object of automatically created singletons.
inline constexpr std::string_view kAutoSingletonRootName = "AutoSingletons";

// Finds the object named "AutoSingletons" or makes it (persistent across scene loads).
engine::Transform* FindOrCreateAutoSingletonRoot();

// Per-class registry state (the statics of AutoSingleton<T>).
template <class T>
struct AutoSingletonState {
  engine::Ref<T> instanceT;
  int globalInstanceCount = 0;
  bool destroySingletonCalled = false;
  std::string autocreateRooName{kAutoSingletonRootName};
  engine::Ref<engine::Transform> autoCreateRoot;
};

template <class T>
class AutoSingleton {
 public:
  [[nodiscard]] static std::string_view ClassName() { return T::kTypeName; }

  // The registered instance; made first when `autoCreate` and the class was not released.
  static T* GetSingleton(bool autoCreate) {
    auto& s = State();
    if (T* live = s.instanceT.Get()) return live;
    T* result = nullptr;
    if (autoCreate && !s.destroySingletonCalled) {
      engine::GameObject* go = engine::GameObject::Create(std::string(ClassName()));
      go->AddComponent<T>();  // its creation hook registers it
      go->GetTransform()->SetParent(AutocreateRoot());
      CustomDebug::LogWarning("Create singleton : " + std::string(ClassName()));
      result = go->GetComponent<T>();
      if (!result) CustomDebug::LogError("Auto created object does not have component " + std::string(ClassName()));
    }
    // Re-read the state: the creation hooks may have made other modules.
    State().instanceT.Reset(result);
    return result;
  }

  static void InternalAwake(T* instance) {
    auto& s = State();
    s.globalInstanceCount += 1;
    if (s.globalInstanceCount > 1) {
      CustomDebug::LogWarning("Singleton " + std::string(ClassName()) +
                              ": a second instance woke; the first one stays registered");
      return;
    }
    s.instanceT.Reset(instance);
  }

  static void InternalDestroy() {
    auto& s = State();
    if (s.globalInstanceCount <= 0) {
      CustomDebug::LogWarning("Singleton " + std::string(ClassName()) + ": destroyed more often than created");
      return;
    }
    s.globalInstanceCount -= 1;
    if (s.globalInstanceCount == 0) {
      s.destroySingletonCalled = true;
      s.instanceT.Reset();
    }
  }

  [[nodiscard]] static engine::Transform* AutocreateRoot() {
    auto& s = State();
    if (engine::Transform* root = s.autoCreateRoot.Get()) return root;
    engine::Transform* root = FindOrCreateAutoSingletonRoot();
    State().autoCreateRoot.Reset(root);
    return root;
  }

  // For tests and diagnostics.
  [[nodiscard]] static int GlobalInstanceCount() { return State().globalInstanceCount; }
  [[nodiscard]] static bool DestroySingletonCalled() { return State().destroySingletonCalled; }

 private:
  static AutoSingletonState<T>& State() { return engine::Runtime::Current().Module<AutoSingletonState<T>>(); }
};

class ISingletonBehaviour {
 public:
  virtual ~ISingletonBehaviour() = default;
  [[nodiscard]] virtual bool IsSingletonObject() const = 0;
};

// Base of scene-component singletons. Derived classes declare PINATA_TYPE (its name names
// the auto-created object) and put their creation and destruction work in
// OnSingletonAwake / OnSingletonDestroy: Awake and OnDestroy are taken by the registration.
template <class T>
class SingletonBehaviour : public engine::Behaviour, public ISingletonBehaviour {
 public:
  [[nodiscard]] bool IsSingletonObject() const override { return true; }

  // The instance, made on demand; null once the class was released (see the header).
  [[nodiscard]] static T* Instance() { return AutoSingleton<T>::GetSingleton(true); }
  // The instance if one is registered; never makes one.
  [[nodiscard]] static T* InstanceIfExist() { return AutoSingleton<T>::GetSingleton(false); }

  void Awake() final {
    if (IsSingletonObject()) AutoSingleton<T>::InternalAwake(static_cast<T*>(this));
    OnSingletonAwake();
  }
  void OnDestroy() final {
    OnSingletonDestroy();
    if (IsSingletonObject()) AutoSingleton<T>::InternalDestroy();
  }

 protected:
  virtual void OnSingletonAwake() {}
  virtual void OnSingletonDestroy() {}
};

}  // namespace foundation
