// Playing animations on numbered tracks: each track has a current entry (an animation, a
// loop flag, a time and a time scale) and a queue of entries to follow. Higher tracks pose
// over lower ones: what a higher track keys wins, the rest shows through.
//   auto aim = state.SetAnimation(1, "aim_head", false);
//   aim->SetTimeScale(0.0f);  aim->SetTrackTime(angle / 90.0f * aim->GetAnimation().Duration());
//   state.SetAnimation(2, "shot", false)->Complete.Subscribe([&](TrackEntry&) { ... });
// Entries are shared: a replaced or cleared entry stays valid (IsActive() false) and its
// time can still be set, harmlessly, so holders of an old entry never dangle.
// Events: Start when an entry becomes current, Complete when a non-looping entry reaches its
// end or a looping one finishes a loop, End when it leaves its track, EventFired for keyed
// events passed. Every event is raised from Update (never from SetAnimation), entry first,
// then the state; Start and End of entries set between two updates come with the next one.
// A complete is raised once per update at most, however many loops a long step spans.
// An entry that is only scrubbed (its time set every frame) wants time scale 0, or it
// completes whenever a step carries it over its end.
// Does not do: cross-fading between entries (a new entry replaces the old pose at once).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/core/event.h"

namespace engine {

class AnimationState;

class TrackEntry {
 public:
  TrackEntry(const Animation& animation, int track, bool loop) : animation(&animation), track(track), loop(loop) {}

  [[nodiscard]] const Animation& GetAnimation() const { return *animation; }
  [[nodiscard]] int TrackIndex() const { return track; }
  [[nodiscard]] bool Loop() const { return loop; }
  void SetLoop(bool l) { loop = l; }

  // Seconds since the entry started (times its time scale); setting it scrubs.
  [[nodiscard]] float TrackTime() const { return trackTime; }
  void SetTrackTime(float t) { trackTime = t > 0.0f ? t : 0.0f; }
  [[nodiscard]] float TimeScale() const { return timeScale; }
  void SetTimeScale(float s) { timeScale = s > 0.0f ? s : 0.0f; }
  // Where in the animation the pose comes from: the track time wrapped into one loop, or
  // held at the end when not looping.
  [[nodiscard]] float AnimationTime() const;
  // Queued entries start when the entry before them reaches this track time.
  [[nodiscard]] float Delay() const { return delay; }

  // On its track (current or queued) and not replaced or cleared.
  [[nodiscard]] bool IsActive() const { return active; }
  // A non-looping entry that has reached its end.
  [[nodiscard]] bool IsComplete() const { return !loop && trackTime >= animation->Duration(); }

  Event<TrackEntry&> Start;
  Event<TrackEntry&> Complete;
  Event<TrackEntry&> End;
  Event<TrackEntry&, const AnimationEvent&> EventFired;

 private:
  friend class AnimationState;
  const Animation* animation;
  int track;
  bool loop;
  bool active = true;
  bool current = false;
  bool zeroCompleted = false;
  float trackTime = 0.0f;
  float timeScale = 1.0f;
  float delay = 0.0f;
  std::shared_ptr<TrackEntry> next;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Replaces the track's entry (and drops its queue). An unknown name logs one line and
  // gives an inert entry on no track: the track keeps what it played.
  std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
  // Queues after the track's last entry, starting `delay` seconds into it (0 or less: that
  // much before its end). On an empty track it is SetAnimation.
  std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay = 0.0f);
  void ClearTrack(int track);
  void ClearTracks();
  // Null when the track plays nothing.
  [[nodiscard]] std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  [[nodiscard]] int TrackCount() const { return static_cast<int>(tracks.size()); }

  [[nodiscard]] float TimeScale() const { return timeScale; }
  void SetTimeScale(float s) { timeScale = s > 0.0f ? s : 0.0f; }

  // Advances every track by `delta` seconds (times the time scales), starts queued entries
  // whose time has come, and raises the events.
  void Update(float delta);
  // Setup pose, then every track in ascending order.
  void Apply(Skeleton& skeleton) const;

  Event<TrackEntry&> Start;
  Event<TrackEntry&> Complete;
  Event<TrackEntry&> End;
  Event<TrackEntry&, const AnimationEvent&> EventFired;

 private:
  enum class Kind { Start, Complete, End, Keyed };
  struct Pending {
    Kind kind;
    std::shared_ptr<TrackEntry> entry;
    const AnimationEvent* event = nullptr;
  };
  const Animation* Find(std::string_view name) const;
  std::shared_ptr<TrackEntry> Make(int track, std::string_view name, bool loop);
  void Replace(int track, std::shared_ptr<TrackEntry> entry);
  void Drop(std::shared_ptr<TrackEntry> entry);
  void QueueKeyed(const std::shared_ptr<TrackEntry>& entry, float from, float to);
  void Drain();

  std::shared_ptr<const SkeletonData> data;
  std::vector<std::shared_ptr<TrackEntry>> tracks;
  std::vector<Pending> pending;
  std::vector<Pending> draining;
  Animation inert;
  float timeScale = 1.0f;
  bool inDrain = false;
};

}  // namespace engine
