// The session: the controller `Game` and its two halves, between which play alternates
// for ever: round (SceneArena: arena, HUD, result screen) -> payout -> popups -> player
// menu (ScenePlayer: menu, settings popup) -> next round.
//   scene: Game { SceneArena { Arena, UILevel, UILevelResult }, ScenePlayer { UIPlayerMenu, UISettings },
//                 UIDailyGift, UIOfflineReward, UIRateUs, UISocialPopUp, UINoInternet }
// Game prepares the process-wide settings when it is created (frame rate, single touch,
// vibration, reminders, sound) and, when it starts, offers a due daily gift and then a
// non-empty offline bank before the first round. The payout is Player::GetResultCoins of
// the round's coins, doubled after a watched video, paid for won and lost rounds alike; a
// win also raises the level. Before each player menu the same popups are offered again
// (the bank grows on every return to the window), then the rate request (from the fifth
// won level until answered) and the social offer (from the third run, once a day).
// Does not do: the popups' own rules (DailyGifts, OfflineReward, RateRequest, SocialOffer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
class UIRateUs;
class UISocialPopUp;
struct LevelResult;

// What one paid-out round came to; raised after the payout, before the menu opens.
struct PaidRound {
  std::uint32_t level = 0;  // the level that was played
  bool won = false;
  std::uint32_t coins = 0;   // collected in the round, before the bonus
  std::uint32_t payout = 0;  // what was added to the balance
  bool doubled = false;
};

// What a popup paid the player, raised when it has closed.
struct PaidPopup {
  std::string what;  // "daily gift", "offline reward", "social offer"
  std::uint32_t coins = 0;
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
  // Popups: the daily gift, offline reward, rate request or social offer in turn, before
  // the first round and before each player menu.
  enum class Phase { Starting, Popups, Round, Result, Menu };

  void PlayArena();
  void ShowScenePlayer(bool win);
  // Each runs `onHided` at once when there is nothing to show: no gift due, an empty bank,
  // no rate request or social offer due (or no popup in the scene).
  void ShowDailyGift(std::function<void()> onHided);
  void ShowOfflineRewardPopUp(std::function<void()> onHided);
  void ShowRateRequest(std::function<void()> onHided);
  void ShowSocialOffer(std::function<void()> onHided);
  // The popups offered before a player menu, in turn: gift, offline reward, rate request,
  // social offer; then `next`.
  void ShowMenuPopups(std::function<void()> next);
  static void ResetPrefs();

  [[nodiscard]] SceneArena* GetSceneArena() const { return sceneArena.Get(); }
  [[nodiscard]] ScenePlayer* GetScenePlayer() const { return scenePlayer.Get(); }
  [[nodiscard]] UIDailyGift* GetDailyGiftPopUp() const { return dailyGiftPopUp.Get(); }
  [[nodiscard]] UIOfflineReward* GetOfflineRewardPopUp() const { return offlineRewardPopUp.Get(); }
  [[nodiscard]] UIRateUs* GetRateUsPopUp() const { return rateUsPopUp.Get(); }
  [[nodiscard]] UISocialPopUp* GetSocialPopUp() const { return socialPopUp.Get(); }
  [[nodiscard]] Phase CurrentPhase() const { return phase; }
  void SetPhase(Phase p) { phase = p; }
  // Rounds paid out since the start; the bot and tests count on it.
  [[nodiscard]] int RoundsFinished() const { return roundsFinished; }
  void CountRound() { ++roundsFinished; }
  [[nodiscard]] static Game* Current();
  [[nodiscard]] static engine::Event<const PaidRound&>& OnRoundPaid();
  // Raised when a popup has paid and closed ("daily gift", "offline reward", "social offer").
  [[nodiscard]] static engine::Event<const PaidPopup&>& OnPopupPaid();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DebugGUI();

  engine::Ref<SceneArena> sceneArena;
  engine::Ref<ScenePlayer> scenePlayer;
  engine::Ref<UIDailyGift> dailyGiftPopUp;
  engine::Ref<UIOfflineReward> offlineRewardPopUp;
  engine::Ref<UIRateUs> rateUsPopUp;
  engine::Ref<UISocialPopUp> socialPopUp;
  std::uint64_t debugToken = 0;
  Phase phase = Phase::Starting;
  int roundsFinished = 0;
};

}  // namespace game
