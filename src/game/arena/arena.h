// One round of play: puts the level's background and pinata into the arena, starts the
// shooter, and decides from the coin, shell, ammunition and break events when the round is
// won or lost and when it is over.
//   arena->Init(uiLevel);
//   arena->Play([](Arena::Result r) { Pay(r.Coins); if (r.Win) Player::UpLevel(); });
// Won when the pinata breaks; lost when the ammunition is spent and every shell has landed
// without a break (checked one frame later, so the last shell may still break it). Either
// way the round is over only when the last coin in play is gone, so falling coins still
// count. A round whose decisive moment leaves no coin in play at all finishes one frame
// later instead of waiting forever. Between rounds (finished, next not started) a break or
// an out-of-ammunition notice changes nothing.
// The counters of live coins and shells follow the process-wide spawn and destroy events
// and are never reset: each spawn raises exactly one destroy. Each round sets the shells'
// flight area to the box around the arena's bounds (its colliders tagged "Wall" and
// "Floor"), so a shell that got out anyway still lands and the count returns to 0.
// Does not do: coin values or damage (the shooter and pinata keep them), the payout.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Pinata;
class Shooter;
class UILevel;

class Arena final : public engine::Behaviour {
  PINATA_TYPE(Arena)
 public:
  enum class State : std::int32_t { Playing = 0, OutOfAmmo = 1, Win = 2, Lose = 3 };

  struct Result {
    bool Win = false;
    std::uint32_t Coins = 0;  // value the shooter collected, before any bonus
  };
  using OnFinish = std::function<void(Result)>;

  // Hands the display to the shooter and takes the out-of-ammunition notice.
  void Init(UILevel* initUILevel);
  // Starts a round: replaces the pinata and background with the current level's, hangs
  // the pinata on the anchor and arms the shooter. `onFinishCallback` gets the result once.
  void Play(OnFinish onFinishCallback);
  // true: taps stop firing; false: they fire again.
  void Lock(bool value);

  // The notifications and counter handlers (public: the shooter, pinata, coins and shells
  // reach them through callbacks and events).
  void OnOutOfAmmo();
  void OnBreakPinata();
  void OnCoinSpawn();
  void OnCoinDestroy();
  void OnShellSpawn();
  void OnShellDestroy();

  [[nodiscard]] State GetState() const { return state; }
  [[nodiscard]] int CoinsCount() const { return coinsCount; }
  [[nodiscard]] int ShellCount() const { return shellCount; }
  [[nodiscard]] Pinata* CurrentPinata() const { return pinata.Get(); }
  [[nodiscard]] Shooter* GetShooter() const { return shooter.Get(); }
  [[nodiscard]] engine::GameObject* Back() const { return back.Get(); }
  [[nodiscard]] engine::Rigidbody2D* Anchor() const { return anchor.Get(); }
  [[nodiscard]] engine::Transform* PlacePinata() const { return placePinata.Get(); }
  [[nodiscard]] UILevel* GetUILevel() const { return uiLevel.Get(); }
  // Rounds started and finished since the arena was created, and the latest result.
  [[nodiscard]] int RoundsStarted() const { return roundsStarted; }
  [[nodiscard]] int RoundsFinished() const { return roundsFinished; }
  [[nodiscard]] Result LastResult() const { return lastResult; }

  // Sets the arena's collision layers, finds the shooter, puts the current level's background in and subscribes the
  // counters.
  void Awake() override;
  void OnDestroy() override;
  // "anchor" (Rigidbody2D), "placePinata" (Transform).
  void Fields(engine::FieldVisitor& v) override;

 private:
  void InstantiateBack();
  // Decodes the pictures of `level`'s background and pinata ahead, on the side.
  void PrefetchLevel(std::uint32_t level);
  engine::Routine ReleaseLevel(std::uint32_t level);
  void SetShellFlightArea();
  void FinishLevel(bool win);
  engine::Routine CheckLose();
  engine::Routine CheckEmptyWin();

  engine::Ref<engine::Rigidbody2D> anchor;
  engine::Ref<engine::Transform> placePinata;
  State state = State::Playing;
  int coinsCount = 0;
  int shellCount = 0;
  engine::Ref<Pinata> pinata;
  engine::Ref<Shooter> shooter;
  engine::Ref<engine::GameObject> back;
  engine::Ref<UILevel> uiLevel;
  OnFinish onFinish;
  engine::RoutineHandle loseCheck;
  int roundsStarted = 0;
  int roundsFinished = 0;
  Result lastResult;
  bool subscribed = false;
  bool inRound = false;  // from Play until the round is finished
  std::optional<std::uint32_t> playedLevel;  // of the round before
};

}  // namespace game

template <>
struct engine::EnumNames<game::Arena::State> {
  static std::vector<std::pair<game::Arena::State, const char*>> Get() {
    return {{game::Arena::State::Playing, "Playing"},
            {game::Arena::State::OutOfAmmo, "OutOfAmmo"},
            {game::Arena::State::Win, "Win"},
            {game::Arena::State::Lose, "Lose"}};
  }
};
