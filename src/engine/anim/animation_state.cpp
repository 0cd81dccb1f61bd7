/*
 * Plays skeleton animations on numbered tracks, each holding a current entry and a chain of
 * entries queued behind it. Update advances the track times, collects the events that fall in the
 * step and swaps in queued entries that are due; Apply poses a skeleton from the resulting times.
 * Events are put in `pending` first and raised by Drain at the start and end of Update, so
 * handlers do not run in the middle of the track loop.
 */
#include "engine/anim/animation_state.h"

#include "engine/core/block_pool.h"

#include <cassert>
#include <cmath>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"

namespace engine {

// At track time 2.5 a one-second animation gives 0.5 when looping and holds at 1 otherwise. The
// early return also keeps fmod from dividing by zero.
float TrackEntry::AnimationTime() const {
  float d = animation->Duration();
  if (d <= 0.0f) return 0.0f;
  if (loop) return std::fmod(trackTime, d);
  return trackTime < d ? trackTime : d;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {
  assert(data && "AnimationState: needs skeleton data");
  inert.duration = 0.0f;
}

const Animation* AnimationState::Find(std::string_view name) const { return data->FindAnimation(name); }

std::shared_ptr<TrackEntry> AnimationState::Make(int track, std::string_view name, bool loop) {
  assert(track >= 0 && track < kMaxTracks && "AnimationState: track index out of range");
  const Animation* anim = Find(name);
  if (!anim) {
    Log::Error("Anim: '" + data->Path() + "' has no animation '" + std::string(name) + "'");
    // An unknown name yields an inactive entry instead of null, so the caller can still use the
    // result; it is never placed on a track.
    auto entry = std::allocate_shared<TrackEntry>(PoolAllocator<TrackEntry>{}, inert, track, loop);
    entry->active = false;
    return entry;
  }
  // Replace indexes the slot unchecked, so the track has to exist before the entry is handed on.
  if (static_cast<int>(tracks.size()) <= track) tracks.resize(static_cast<std::size_t>(track) + 1);
  // Recycled blocks: a shot sets an animation on every tap.
  return std::allocate_shared<TrackEntry>(PoolAllocator<TrackEntry>{}, *anim, track, loop);
}

void AnimationState::Drop(std::shared_ptr<TrackEntry> entry) {
  // The entry and whatever was queued behind it leave the track.
  while (entry) {
    bool wasCurrent = entry->current;
    entry->active = false;
    entry->current = false;
    // Only the entry that was playing raises End; queued ones that never started leave without an
    // event.
    if (wasCurrent) pending.push_back({Kind::End, entry, nullptr});
    entry = std::exchange(entry->next, nullptr);
  }
}

void AnimationState::Replace(int track, std::shared_ptr<TrackEntry> entry) {
  auto& slot = tracks[static_cast<std::size_t>(track)];
  // Dropping first puts the old entry's End ahead of the new entry's Start.
  if (slot) Drop(slot);
  slot = entry;
  if (entry) {
    entry->current = true;
    pending.push_back({Kind::Start, entry, nullptr});
  }
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  auto entry = Make(track, name, loop);
  // An unknown name leaves the current animation playing.
  if (!entry->active) return entry;
  Replace(track, entry);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  auto last = GetCurrent(track);
  if (!last) return SetAnimation(track, name, loop);
  auto entry = Make(track, name, loop);
  if (!entry->active) return entry;
  while (last->next) last = last->next;
  // The delay is measured in the track time of the entry in front. Zero or less counts from the
  // end of that animation: behind a 2 s one, -0.5 gives 1.5, and -3 is clamped to 0.
  entry->delay = delay > 0.0f ? delay : std::max(0.0f, last->animation->Duration() + delay);
  last->next = entry;
  return entry;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks.size())) return;
  Replace(track, nullptr);
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks.size()); ++i) ClearTrack(i);
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks.size())) return nullptr;
  return tracks[static_cast<std::size_t>(track)];
}

void AnimationState::QueueKeyed(const std::shared_ptr<TrackEntry>& entry, float from, float to) {
  // Keyed events in the animation-time interval (from, to]; a start at 0 includes 0.
  for (const auto& e : entry->animation->events) {
    // Leaving out `from` raises an event on a step boundary once: at 0.5 it belongs to the step
    // 0.4 to 0.5, not to 0.5 to 0.6.
    bool after = from == 0.0f ? e.time >= 0.0f : e.time > from;
    if (after && e.time <= to) pending.push_back({Kind::Keyed, entry, &e});
  }
}

void AnimationState::Update(float delta) {
  // Starts and ends of entries set since the last update come first.
  Drain();
  const float step = std::max(0.0f, delta) * timeScale;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    std::shared_ptr<TrackEntry> entry = tracks[i];
    if (!entry) continue;
    const float d = entry->animation->Duration();
    const float before = entry->trackTime;
    const float after = before + step * entry->timeScale;
    entry->trackTime = after;

    if (d <= 0.0f) {
      // A zero-length animation completes on its first update only, even when looping; without the
      // flag it would complete on each one.
      if (!entry->zeroCompleted) {
        entry->zeroCompleted = true;
        QueueKeyed(entry, 0.0f, 0.0f);
        pending.push_back({Kind::Complete, entry, nullptr});
      }
    } else if (entry->loop) {
      // With a length of 1, a step from 0.8 to 1.3 raises the events after 0.8 up to 1, then those
      // from 0 to 0.3, and one Complete.
      float loopsBefore = std::floor(before / d), loopsAfter = std::floor(after / d);
      float from = before - loopsBefore * d;
      if (loopsAfter > loopsBefore) {
        QueueKeyed(entry, from, d);
        // Whole loops skipped by a long step raise their events once, not per loop.
        QueueKeyed(entry, 0.0f, after - loopsAfter * d);
        pending.push_back({Kind::Complete, entry, nullptr});
      } else if (after > before) {
        QueueKeyed(entry, from, after - loopsAfter * d);
      }
    } else if (before < d) {
      QueueKeyed(entry, before, std::min(after, d));
      if (after >= d) pending.push_back({Kind::Complete, entry, nullptr});
    }

    // The queued entry takes over once the current one reaches its delay; the time past
    // that point carries over.
    if (entry->next && entry->trackTime >= entry->next->delay) {
      auto next = entry->next;
      // Unlinked before Replace, since Drop would otherwise deactivate the successor and cut off
      // its own queue.
      entry->next = nullptr;
      next->trackTime = entry->trackTime - next->delay;
      Replace(static_cast<int>(i), next);
    }
  }
  Drain();
}

void AnimationState::Drain() {
  // Handlers may set animations (queueing more events); those are raised in this drain
  // too, up to a bound that stops handlers that keep restarting each other.
  if (inDrain) return;  // a handler's nested update: the outer drain raises the rest
  inDrain = true;
  int budget = 1000;
  while (!pending.empty() && budget > 0) {
    // Handlers add to `pending` while `draining` is being walked; swapping the two keeps the
    // loop's vector from growing under it.
    draining.swap(pending);
    for (auto& p : draining) {
      if (--budget < 0) break;
      TrackEntry& e = *p.entry;
      switch (p.kind) {
        case Kind::Start: e.Start.Raise(e); Start.Raise(e); break;
        case Kind::Complete: e.Complete.Raise(e); Complete.Raise(e); break;
        case Kind::End: e.End.Raise(e); End.Raise(e); break;
        case Kind::Keyed: e.EventFired.Raise(e, *p.event); EventFired.Raise(e, *p.event); break;
      }
    }
    draining.clear();
  }
  if (!pending.empty()) {
    Log::Error("Anim: animation events of '" + data->Path() + "' keep raising each other; the rest are dropped");
    pending.clear();
  }
  inDrain = false;
}

void AnimationState::Apply(Skeleton& skeleton) const {
  assert(&skeleton.Data() == data.get() && "AnimationState::Apply: a skeleton of other data");
  // Starting from the setup pose clears what earlier frames left behind. Tracks are then applied
  // in index order, and a finished animation that does not loop keeps its last pose until its
  // track is replaced or cleared.
  skeleton.SetToSetupPose();
  for (const auto& entry : tracks)
    if (entry) entry->animation->Apply(skeleton, entry->AnimationTime());
}

}  // namespace engine
