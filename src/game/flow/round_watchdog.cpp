/*
 * Times the arena's current round and reports it once when it passes the limit. Update compares
 * the arena's round counters with what it saw before, and a changed start count restarts the
 * timing and clears the reported flag. Past the limit, DescribeRound turns the state of arena,
 * player and pinata into one line, which is logged and raised through OnOverdue. The event lives
 * in a module of the current runtime, so subscriptions belong to that runtime.
 */
#include "game/flow/round_watchdog.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/arena/arena.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/shooter/shooter.h"
#include "game/flow/game.h"
#include "game/progress/player.h"

namespace game {
namespace {
struct WatchdogEvents {
  engine::Event<const std::string&> onOverdue;
};

const char* StateName(Arena::State s) {
  switch (s) {
    case Arena::State::Playing: return "playing";
    case Arena::State::OutOfAmmo: return "out of ammunition";
    case Arena::State::Win: return "won";
    case Arena::State::Lose: return "lost";
  }
  return "?";
}
}  // namespace

engine::Event<const std::string&>& RoundWatchdog::OnOverdue() {
  return engine::Runtime::Current().Module<WatchdogEvents>().onOverdue;
}

std::string RoundWatchdog::DescribeRound(const Arena& arena, double seconds) {
  char head[160];
  std::snprintf(head, sizeof head, "Arena: round %d has run %.0f s of game time (limit %.0f s): ", arena.RoundsStarted(),
                seconds, kLimitSeconds);
  std::string s = head;
  s += "level " + std::to_string(Player::Level()) + ", state " + StateName(arena.GetState());
  ShooterBody* body = arena.GetShooter() ? arena.GetShooter()->Body() : nullptr;
  s += body ? ", ammunition " + std::to_string(body->Ammo()) + " of " + std::to_string(Player::GetWeaponMaxAmmo())
            : ", no shooter";
  s += ", live coins " + std::to_string(arena.CoinsCount()) + ", live shells " + std::to_string(arena.ShellCount());
  if (const Pinata* p = arena.CurrentPinata()) {
    s += ", pinata health " + std::to_string(p->Health()) + " of " + std::to_string(p->MaxHealth());
    s += p->IsBroken() ? ", broken" : p->IsLeaving() ? ", leaving" : p->IsHanging() ? ", hanging" : ", dropping in";
  } else {
    s += ", no pinata";
  }
  return s;
}

void RoundWatchdog::Update() {
  Game* g = Game::Current();
  Arena* arena = g && g->GetSceneArena() ? g->GetSceneArena()->GetArena() : nullptr;
  if (!arena) return;
  double now = engine::Time::TimeSinceStart();
  // roundSeen begins at -1, so the first update that finds an arena starts the timing then, even
  // at a count of 0.
  if (arena->RoundsStarted() != roundSeen) {
    roundSeen = arena->RoundsStarted();
    roundStart = now;
    reported = false;
  }
  // With 3 started and 2 finished a round is under way; with 3 and 3 the arena is between rounds.
  bool running = arena->RoundsStarted() > arena->RoundsFinished();
  if (!running || reported || now - roundStart <= kLimitSeconds) return;
  reported = true;
  std::string text = DescribeRound(*arena, now - roundStart);
  engine::Log::Error(text);
  OnOverdue().Raise(text);
}

}  // namespace game
