// The fill model of the desktop mediation stand-ins: an ad slot that is requested, loads
// for a while, is ready, is shown, and after closing can be ready again only a few seconds
// later, so the game's "show only when available" paths get both answers.
//   AdFill video(1.5, 3.0);  video.Request(now);  if (video.Update(later)) Loaded();
//   if (video.Show()) ...;  video.Closed(now);  // next one no earlier than now + 3 s
// Times are seconds of the engine's unscaled clock, passed in, so the model needs no scene.
// Does not do: failures to fill (every request fills).
#pragma once

#include <algorithm>

namespace desktop {

class AdFill {
 public:
  enum class State { Empty, Loading, Ready, Showing };

  // Seconds a load takes, and the least time from a close to the next ready ad.
  AdFill(double loadSeconds, double refillSeconds) : loadSeconds(loadSeconds), refillSeconds(refillSeconds) {}

  // Starts a load when the slot is empty; false when it is loading, ready or showing.
  bool Request(double now) {
    if (state != State::Empty) return false;
    state = State::Loading;
    readyAt = std::max(now + loadSeconds, nextFillAt);
    return true;
  }
  // True once, in the update in which the load completes.
  bool Update(double now) {
    if (state != State::Loading || now < readyAt) return false;
    state = State::Ready;
    return true;
  }
  // Ready -> showing; false when there is nothing to show.
  bool Show() {
    if (state != State::Ready) return false;
    state = State::Showing;
    return true;
  }
  void Closed(double now) {
    if (state != State::Showing) return;
    state = State::Empty;
    nextFillAt = now + refillSeconds;
  }
  // Drops what is loaded or loading (a banner of another size).
  void Reset() {
    if (state != State::Showing) state = State::Empty;
  }

  [[nodiscard]] State GetState() const { return state; }
  [[nodiscard]] bool Available() const { return state == State::Ready; }
  [[nodiscard]] double ReadyAt() const { return readyAt; }

 private:
  double loadSeconds;
  double refillSeconds;
  State state = State::Empty;
  double readyAt = 0.0;
  double nextFillAt = 0.0;
};

}  // namespace desktop
