// Screen units: every screen and popup is shown with a callback, animates in, takes input
// only once it is fully in, animates out when hidden, and hands its result to the callback
// when it is gone.
//   class UILevelResult : public UITweensUnit<UILevelResult::Result> { ... };
//   result->Show([](std::shared_ptr<UILevelResult::Result> r) { Pay(r && r->X2); });
//   Hide(std::make_shared<Result>(Result{true}));  // the callback gets this very object
// Unit<T> keeps the callback; UIUnit<T> adds the canvas raycaster (off from creation until
// the first show completes) and activation; UITweensUnit<T> plays show and hide slides,
// the first entry's slide deciding completion. Results are shared pointers; a screen that
// reports nothing passes null.
// States of a tweened unit: hidden (inactive, input off) -> showing (slides, input off) ->
// shown (input on) -> hiding (input off, slides) -> hidden (callback run, inactive).
// Nothing stops Show or Hide in the middle of another transition (the show slide's end
// still switches input on). A tweened unit with no entries never completes a show or hide.
// Does not do: queueing of screens, or layouts; slides, offsets and durations are content.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/screens/framework/show_hide_tweens.h"

namespace game {

// The empty record a screen hands to its completion callback; screens that report
// something derive from it.
struct UnitResult {
  virtual ~UnitResult() = default;
};

template <class T>
class Unit : public engine::Behaviour {
  static_assert(std::is_base_of_v<UnitResult, T>, "Unit<T>: T must derive from UnitResult");

 public:
  using Result = T;
  using OnHided = std::function<void(std::shared_ptr<T>)>;

  // Keeps `onHidedCallback` (the shared empty callback when none).
  virtual void Show(OnHided onHidedCallback) { onHided = onHidedCallback ? std::move(onHidedCallback) : EmptyOnHided(); }
  // Runs the kept callback with `result`.
  virtual void Hided(std::shared_ptr<T> result) {
    // A copy: the callback may show this unit again and replace the stored one.
    OnHided callback = onHided ? onHided : EmptyOnHided();
    callback(std::move(result));
  }

  [[nodiscard]] static const OnHided& EmptyOnHided() {
    static const OnHided empty = [](std::shared_ptr<T>) {};
    return empty;
  }

 protected:
  OnHided onHided;
};

template <class T>
class UIUnit : public Unit<T> {
 public:
  // The creation hook: finds this object's raycaster and switches it off.
  void Awake() override {
    graphicRaycaster = this->template GetComponent<engine::ui::GraphicRaycaster>();
    SetInput(false);
  }
  void Show(typename Unit<T>::OnHided onHidedCallback) override {
    Unit<T>::Show(std::move(onHidedCallback));
    this->GetGameObject()->SetActive(true);
  }
  // Switches input off; a derived unit decides when hiding is complete and calls Hided.
  virtual void Hide(std::shared_ptr<T> /*result*/) { SetInput(false); }
  // Switches input on.
  void Showed() { SetInput(true); }
  // The caller's callback first, then the object goes inactive.
  void Hided(std::shared_ptr<T> result) override {
    Unit<T>::Hided(std::move(result));
    if (this->IsAlive() && this->GetGameObject()) this->GetGameObject()->SetActive(false);
  }

  [[nodiscard]] bool InputEnabled() const {
    auto* r = graphicRaycaster.Get();
    return r && r->Enabled();
  }
  [[nodiscard]] engine::ui::GraphicRaycaster* GetGraphicRaycaster() const { return graphicRaycaster.Get(); }

 protected:
  void SetInput(bool on) {
    if (auto* r = graphicRaycaster.Get()) r->SetEnabled(on);
  }

  engine::Ref<engine::ui::GraphicRaycaster> graphicRaycaster;
};

template <class T>
class UITweensUnit : public UIUnit<T> {
 public:
  // The creation hook of UIUnit, then every slide gets the unit's durations.
  void Awake() override {
    UIUnit<T>::Awake();
    for (auto& entry : tweens) {
      ShowHideTweens* e = entry.Get();
      if (!e) continue;
      if (auto* s = e->Show.Get()) s->SetDuration(durationShow);
      if (auto* h = e->Hide.Get()) h->SetDuration(durationHide);
    }
  }

  void Show(typename Unit<T>::OnHided onHidedCallback) override {
    UIUnit<T>::Show(std::move(onHidedCallback));
    engine::Ref<UITweensUnit> self(this);
    for (std::size_t i = 0; i < tweens.size(); ++i) {
      ShowHideTweens* e = tweens[i].Get();
      if (!e || !e->Show) continue;
      OnFinish done;
      if (i == 0) done = [self] {
        if (auto* u = self.Get()) u->Showed();
      };
      e->Show->Play(std::move(done), true);
    }
  }

  void Hide(std::shared_ptr<T> result) override {
    UIUnit<T>::Hide(result);
    engine::Ref<UITweensUnit> self(this);
    for (std::size_t i = 0; i < tweens.size(); ++i) {
      ShowHideTweens* e = tweens[i].Get();
      if (!e || !e->Hide) continue;
      OnFinish done;
      if (i == 0) done = [self, result] {
        if (auto* u = self.Get()) u->Hided(result);
      };
      e->Hide->Play(std::move(done), true);
    }
  }

  [[nodiscard]] float DurationShow() const { return durationShow; }
  [[nodiscard]] float DurationHide() const { return durationHide; }
  [[nodiscard]] std::vector<engine::Ref<ShowHideTweens>>& Tweens() { return tweens; }

  // Derived screens call this from their own Fields.
  void Fields(engine::FieldVisitor& v) override {
    v("durationShow", durationShow);
    v("durationHide", durationHide);
    v("tweens", tweens);
  }

 protected:
  float durationShow = 0.3f;
  float durationHide = 0.3f;
  std::vector<engine::Ref<ShowHideTweens>> tweens;
};

}  // namespace game
