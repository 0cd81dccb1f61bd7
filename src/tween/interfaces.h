// What screens and game code see of a tween, and the colour hook of colour tweens.
//   void Hide(tween::ITweenerMini& t) { t.SetBeginState(0.0f, [](tween::ITweener&) { ... }); }
//   class Glow : public engine::Behaviour, public tween::ITweenColor { ... };  // fadable by TweenColor
// Does not do: timing or sampling; those live in Tweener.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "tween/tween_callback.h"

namespace tween {

// The begin/end-state controls a show/hide framework needs.
class ITweenerMini {
 public:
  virtual ~ITweenerMini() = default;
  // Idle and at the begin (end) state, within the factor epsilon.
  [[nodiscard]] virtual bool IsBeginStateSet() const = 0;
  [[nodiscard]] virtual bool IsEndStateSet() const = 0;
  // Runs to the begin (end) state after `delay` seconds, then calls `del`; on an inactive
  // object the state is applied at once and `del` runs at once.
  virtual void SetBeginState(float delay, TweenCallback del) = 0;
  virtual void SetEndState(float delay, TweenCallback del) = 0;
  // Applies the state now; no enabling, no callbacks.
  virtual void SetBeginStateImmediately() = 0;
  virtual void SetEndStateImmediately() = 0;
};

class ITweener : public ITweenerMini {
 public:
  // Name of the object whose property is animated.
  [[nodiscard]] virtual std::string TargetName() const = 0;
  [[nodiscard]] virtual bool IsRun() const = 0;
  // End-of-run callbacks; none is ignored by Add and Remove, Set with none clears.
  virtual void AddOnFinishedDelegate(TweenCallback del) = 0;
  virtual void RemoveOnFinishedDelegate(TweenCallback del) = 0;
  virtual void SetOnFinishedDelegate(TweenCallback del) = 0;
};

// A component whose colour a TweenColor may animate (after the engine's own kinds).
class ITweenColor {
 public:
  virtual ~ITweenColor() = default;
  [[nodiscard]] virtual engine::Color GetColor() const = 0;
  virtual void SetColor(engine::Color value) = 0;
};

}  // namespace tween
