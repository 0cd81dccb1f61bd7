// The session: the controller `Game` and its two halves, between which play alternates
// for ever: round (SceneArena: arena, HUD, result screen) -> payout -> player menu
// (ScenePlayer: menu, settings popup) -> next round.
//   scene: Game { SceneArena { Arena, UILevel, UILevelResult }, ScenePlayer { UIPlayerMenu, UISettings } }
// Game prepares the process-wide settings when it is created (frame rate, single touch,
// vibration, sound) and starts the first round when it starts. The payout is
// Player::GetResultCoins of the round's coins, doubled after a watched video, paid for
// won and lost rounds alike; a win also raises the level.
// Does not do: the daily gift and offline reward data (their popups only show and hide
// until those modules exist); reminders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/arena/arena.h"

namespace game {

class UILevel;
class UILevelResult;
class UIPlayerMenu;
class UISettings;
class UIDailyGift;
class UIOfflineReward;
struct LevelResult;

// What one paid-out round came to; raised after the payout, before the menu opens.
struct PaidRound {
  std::uint32_t level = 0;  // the level that was played
  bool won = false;
  std::uint32_t coins = 0;   // collected in the round, before the bonus
  std::uint32_t payout = 0;  // what was added to the balance
  bool doubled = false;
};

// The arena half.
class SceneArena final : public engine::Behaviour {
  PINATA_TYPE(SceneArena)
 public:
  using OnFinish = std::function<void(bool won)>;

  // Shows the HUD and starts a round; `onFinish` runs once the result screen has closed
  // and the reward has been paid.
  void Play(OnFinish onFinish);
  // Taps stop firing (true) or fire again (false).
  void Lock(bool value);
  // Opens the publisher's privacy page; bound to a control of the arena half.
  void onClick();

  [[nodiscard]] Arena* GetArena() const { return arena.Get(); }
  [[nodiscard]] UILevel* GetUILevel() const { return uiLevel.Get(); }
  [[nodiscard]] UILevelResult* GetUILevelResult() const { return uiLevelResult.Get(); }

  void Awake() override;

 private:
  void OnFinishArena(Arena::Result result);
  void OnResultHided(Arena::Result round, std::shared_ptr<LevelResult> result);

  engine::Ref<Arena> arena;
  engine::Ref<UILevel> uiLevel;
  engine::Ref<UILevelResult> uiLevelResult;
  OnFinish onFinishArena;
};

// The menu half.
class ScenePlayer final : public engine::Behaviour {
  PINATA_TYPE(ScenePlayer)
 public:
  // Shows the player menu; `onClosed` runs when it has been hidden.
  void Show(std::function<void()> onClosed);

  [[nodiscard]] UIPlayerMenu* GetUIPlayerMenu() const { return uiPlayerMenu.Get(); }
  [[nodiscard]] UISettings* GetUISettings() const { return uiSettings.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OpenSettings();

  engine::Ref<UIPlayerMenu> uiPlayerMenu;
  engine::Ref<UISettings> uiSettings;
};

// The session controller, root of the game scene.
class Game final : public engine::Behaviour {
  PINATA_TYPE(Game)
 public:
  // Which phase the session is in; for tests, the bot and the overlay.
  enum class Phase { Starting, Round, Result, Menu };

  void PlayArena();
  void ShowScenePlayer(bool win);
  // Not part of the fixed loop: each runs `onHided` at once when there is nothing to show.
  void ShowDailyGift(std::function<void()> onHided);
  void ShowOfflineRewardPopUp(std::function<void()> onHided);
  static void ResetPrefs();

  [[nodiscard]] SceneArena* GetSceneArena() const { return sceneArena.Get(); }
  [[nodiscard]] ScenePlayer* GetScenePlayer() const { return scenePlayer.Get(); }
  [[nodiscard]] Phase CurrentPhase() const { return phase; }
  void SetPhase(Phase p) { phase = p; }
  // Rounds paid out since the start; the bot and tests count on it.
  [[nodiscard]] int RoundsFinished() const { return roundsFinished; }
  void CountRound() { ++roundsFinished; }
  [[nodiscard]] static Game* Current();
  [[nodiscard]] static engine::Event<const PaidRound&>& OnRoundPaid();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DebugGUI();

  engine::Ref<SceneArena> sceneArena;
  engine::Ref<ScenePlayer> scenePlayer;
  engine::Ref<UIDailyGift> dailyGiftPopUp;
  engine::Ref<UIOfflineReward> offlineRewardPopUp;
  std::uint64_t debugToken = 0;
  Phase phase = Phase::Starting;
  int roundsFinished = 0;
};

}  // namespace game
