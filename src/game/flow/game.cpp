/*
 * Drives the session as a chain of callbacks: each step gets a function to run when it closes, so
 * control never blocks in a screen. Start goes through the due popups to PlayArena; the arena's
 * result passes from OnFinishArena to OnResultHided, which pays the round and hands over to
 * ShowScenePlayer; the menu's closing leads back to PlayArena. The steps that outlast a call hold
 * an engine::Ref to their owner and test it on return, so the chain simply ends if the owner is
 * gone. Missing popups, menu or result screen are passed over, but without an arena no round
 * starts.
 */
#include "game/flow/game.h"

#include "ads/ads_manager_info.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/debug/debug_gui.h"
#include "engine/input/input.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "foundation/utils/custom_gui.h"
#include "game/flow/live_plots.h"
#include "game/flow/round_watchdog.h"
#include "game/progress/configs.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/notification_manager.h"
#include "game/progress/offers.h"
#include "game/progress/offline_reward.h"
#include "game/progress/player.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_popups.h"
#include "game/screens/menu/ui_settings.h"
#include "game/screens/ui_level.h"
#include "game/screens/ui_level_result.h"
#include "platform/gk_activity.h"
#include "platform/promo_fetch.h"
#include "platform/vibration.h"

namespace game {
namespace {

// Held as a module of the current runtime, not as plain globals; Game::Current and the two event
// accessors all read this one instance.
struct GameState {
  engine::Ref<Game> current;
  engine::Event<const PaidRound&> onRoundPaid;
  engine::Event<const PaidPopup&> onPopupPaid;
};

// Gives a single component, not a list. Callers store it in a Ref during Awake.
template <class T>
T* FindAll(const engine::Behaviour& self) {
  return self.GetGameObject()->GetComponentInChildren<T>(true);
}

}  // namespace

// ---- SceneArena ----------------------------------------------------------------------

void SceneArena::Awake() {
  arena = GetGameObject()->GetComponentInChildren<Arena>(false);
  uiLevel = FindAll<UILevel>(*this);
  uiLevelResult = FindAll<UILevelResult>(*this);
  if (auto* a = arena.Get()) a->Init(uiLevel.Get());
}

// `onFinish` replaces the one kept from the previous round. With no arena it is stored but not
// run, so the caller hears nothing back.
void SceneArena::Play(OnFinish onFinish) {
  onFinishArena = std::move(onFinish);
  Arena* a = arena.Get();
  if (!a) {
    engine::Log::Error("SceneArena: no Arena among the arena half's objects; the round cannot start");
    return;
  }
  // Parents wake before their children, so the arena may not have found its shooter when
  // Init ran from Awake; handing the HUD over again is harmless.
  a->Init(uiLevel.Get());
  if (auto* ui = uiLevel.Get()) ui->Show(nullptr);
  engine::Ref<SceneArena> self(this);
  a->Play([self](Arena::Result r) {
    if (auto* s = self.Get()) s->OnFinishArena(r);
  });
  if (auto* g = Game::Current()) g->SetPhase(Game::Phase::Round);
}

// The screen is shown the payout from GetResultCoins, while the raw result travels on in the
// callback; OnResultHided works the payout out again from those raw coins, so the bonus is applied
// once.
void SceneArena::OnFinishArena(Arena::Result result) {
  if (auto* ui = uiLevel.Get()) ui->Hide(nullptr);
  if (auto* g = Game::Current()) g->SetPhase(Game::Phase::Result);
  UILevelResult* screen = uiLevelResult.Get();
  if (!screen) {
    engine::Log::Error("SceneArena: no result screen; paying the round's coins at once");
    // A null result stands for "not doubled", so the player still gets the plain payout.
    OnResultHided(result, nullptr);
    return;
  }
  engine::Ref<SceneArena> self(this);
  screen->Show(Player::GetResultCoins(result.Coins), result.Win, [self, result](std::shared_ptr<LevelResult> r) {
    if (auto* s = self.Get()) s->OnResultHided(result, std::move(r));
  });
}

// The order matters here. The level is read before PayRound, because a win raises it and the
// report must name the level just played. The round is counted before the event, so listeners
// already see it in RoundsFinished. The callback comes last, since it may run on into the popups
// and the next round.
void SceneArena::OnResultHided(Arena::Result round, std::shared_ptr<LevelResult> result) {
  PaidRound report;
  report.level = Player::Level();
  report.won = round.Win;
  report.coins = round.Coins;
  report.doubled = result && result->X2;
  std::uint32_t payout = Player::GetResultCoins(round.Coins);
  if (report.doubled) payout = Player::DoublePayout(payout);
  report.payout = payout;
  Player::PayRound(payout, round.Win);
  if (auto* g = Game::Current()) g->CountRound();
  Game::OnRoundPaid().Raise(report);
  if (onFinishArena) {
    OnFinish next = onFinishArena;  // the callback may start the next round and replace it
    next(round.Win);
  }
}

void SceneArena::Lock(bool value) {
  if (auto* a = arena.Get()) a->Lock(value);
}

// Without an ads manager the tap does nothing.
void SceneArena::onClick() {
  if (auto* ads = ads::AdsManagerInfo::Instance()) ads->Click_Yinsi([] {});
}

// ---- ScenePlayer ---------------------------------------------------------------------

void ScenePlayer::Awake() {
  // The settings click is a static event, not one owned by the menu object, so OnDestroy has to
  // remove the same object and method pair that is subscribed here.
  uiPlayerMenu = FindAll<UIPlayerMenu>(*this);
  uiSettings = FindAll<UISettings>(*this);
  UIPlayerMenu::OnSettingsClick().Subscribe(this, &ScenePlayer::OpenSettings);
}

void ScenePlayer::OnDestroy() { UIPlayerMenu::OnSettingsClick().Unsubscribe(this, &ScenePlayer::OpenSettings); }

void ScenePlayer::OpenSettings() {
  if (auto* s = uiSettings.Get()) s->Show();
}

// With no menu, `onClosed` runs before this call returns. The menu's own result is ignored:
// closing it is all that counts.
void ScenePlayer::Show(std::function<void()> onClosed) {
  UIPlayerMenu* menu = uiPlayerMenu.Get();
  if (!menu) {
    engine::Log::Error("ScenePlayer: no player menu; going straight on");
    if (onClosed) onClosed();
    return;
  }
  menu->Show([onClosed](std::shared_ptr<UnitResult>) {
    if (onClosed) onClosed();
  });
}

// ---- Game ----------------------------------------------------------------------------

Game* Game::Current() { return engine::Runtime::Current().Module<GameState>().current.Get(); }

engine::Event<const PaidRound&>& Game::OnRoundPaid() {
  return engine::Runtime::Current().Module<GameState>().onRoundPaid;
}

engine::Event<const PaidPopup&>& Game::OnPopupPaid() {
  return engine::Runtime::Current().Module<GameState>().onPopupPaid;
}

// Registers itself first, so Game::Current() already answers for the rest of start-up, including
// the components added at the end.
void Game::Awake() {
  engine::Runtime::Current().Module<GameState>().current = this;
  // Start-up sequence, in this order.
  engine::Time::SetTargetFrameRate(60);
  engine::Time::SetVSyncCount(0);
  // One physics step per 60 Hz frame: with no interpolation, a 50 Hz step judders.
  engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
  engine::Input::SetMultiTouchEnabled(false);
  platform::GkVibrationManager::Initialize();
  platform::GkVibrationManager::SetIsVibrationEnabled(Settings::IsVibrationEnable());
  NotificationManager::Init();
  SocialOffer::CountSession();
  // Offers are fetched early so the social offer can carry the promo service's address.
  platform::GkPromoFetchManager::Initialize();
  // The handler captures a bare `this`, not a Ref, so the token must be kept and given back in
  // OnDestroy.
  debugToken = foundation::CustomGUI::OnDebugGUI().Subscribe([this] { DebugGUI(); });
  engine::AudioListener::SetPause(!Settings::IsSoundEnable());
  sceneArena = FindAll<SceneArena>(*this);
  scenePlayer = FindAll<ScenePlayer>(*this);
  dailyGiftPopUp = FindAll<UIDailyGift>(*this);
  // A gift due now shows in the first frame: its pictures load with the scene instead.
  if (auto* gift = dailyGiftPopUp.Get(); gift && DailyGifts::IsGiftAvailable()) gift->LoadPictures();
  offlineRewardPopUp = FindAll<UIOfflineReward>(*this);
  rateUsPopUp = FindAll<UIRateUs>(*this);
  socialPopUp = FindAll<UISocialPopUp>(*this);
  platform::GkApplicationStateRegister::Initialize();
  // Tools of the session: the overdue-round fault log and the overlay's live plots.
  if (!GetComponent<RoundWatchdog>()) GetGameObject()->AddComponent<RoundWatchdog>();
  // Added only if the object does not carry one yet; a second copy would count payouts and draw
  // the "Live" window twice.
  if (!GetComponent<LivePlots>()) GetGameObject()->AddComponent<LivePlots>();
}


// `current` is cleared only while it still points here; if another Game has registered since, its
// entry stays.
void Game::OnDestroy() {
  foundation::CustomGUI::OnDebugGUI().Unsubscribe(debugToken);
  auto& s = engine::Runtime::Current().Module<GameState>();
  if (s.current.Get() == this) s.current.Reset();
}

// Used for the first round and for each later one. The round's outcome comes back through the
// callback and leads to the menu half.
void Game::PlayArena() {
  SceneArena* arena = sceneArena.Get();
  if (!arena) {
    engine::Log::Error("Game: no SceneArena below the controller; nothing to play");
    return;
  }
  engine::Ref<Game> self(this);
  arena->Play([self](bool win) {
    if (auto* g = self.Get()) g->ShowScenePlayer(win);
  });
}

void Game::Start() {
  // Part of the session start: a due gift, then a full bank, before the first round.
  phase = Phase::Popups;
  engine::Ref<Game> self(this);
  // The offline reward is nested in the gift's callback, so the bank is read only once the gift
  // has closed.
  ShowDailyGift([self] {
    if (auto* g = self.Get())
      g->ShowOfflineRewardPopUp([self] {
        if (auto* g2 = self.Get()) g2->PlayArena();
      });
  });
}

// The outcome is unused: won and lost rounds take the same way to the menu. If there is no menu
// half, the next round starts directly.
void Game::ShowScenePlayer(bool /*win*/) {
  phase = Phase::Popups;
  engine::Ref<Game> self(this);
  ShowMenuPopups([self] {
    Game* g = self.Get();
    if (!g) return;
    g->phase = Phase::Menu;
    auto next = [self] {
      if (auto* again = self.Get()) again->PlayArena();
    };
    ScenePlayer* player = g->scenePlayer.Get();
    if (!player) {
      next();
      return;
    }
    player->Show(next);
  });
}

// Built from last to first, because each lambda copies the one that follows it. They run in the
// opposite order: gift, offline reward, rate request, social offer, `next`.
void Game::ShowMenuPopups(std::function<void()> next) {
  engine::Ref<Game> self(this);
  // Each step looks again when it comes: a gift can fall due while the bank is collected.
  auto social = [self, next] {
    if (auto* g = self.Get()) g->ShowSocialOffer(next);
  };
  auto rate = [self, social] {
    if (auto* g = self.Get()) g->ShowRateRequest(social);
  };
  auto offline = [self, rate] {
    if (auto* g = self.Get()) g->ShowOfflineRewardPopUp(rate);
  };
  ShowDailyGift(offline);
}

namespace {
// Runs `done` after raising what the popup paid: the balance gained while it was open.
std::function<void()> ReportPaid(const char* what, std::uint32_t before, std::function<void()> done) {
  // With 500 coins before and 650 after, 150 is reported; an equal or lower balance reports
  // nothing, which also keeps the unsigned subtraction from wrapping. The event goes out before
  // `done`, so listeners hear of it before the next step opens. `what` is kept as a bare pointer,
  // so pass a string literal.
  return [what, before, done = std::move(done)] {
    std::uint32_t after = Player::Coins();
    if (after > before) Game::OnPopupPaid().Raise(PaidPopup{what, after - before});
    if (done) done();
  };
}
}  // namespace

// Whether a gift is due is tested before the popup, so a scene without one logs an error only when
// a gift is really held up.
void Game::ShowDailyGift(std::function<void()> onHided) {
  UIDailyGift* popup = dailyGiftPopUp.Get();
  if (!DailyGifts::IsGiftAvailable()) {
    if (onHided) onHided();
    return;
  }
  if (!popup) {
    engine::Log::Error("Game: a daily gift is due but the scene has no gift popup");
    if (onHided) onHided();
    return;
  }
  // Player::Coins() is evaluated while the arguments are built, before Show runs, so it is the
  // balance from before the gift.
  popup->Show([done = ReportPaid("daily gift", Player::Coins(), std::move(onHided))](std::shared_ptr<UnitResult>) {
    done();
  });
}

// An empty bank is passed over silently. A filled one without a popup is logged, and its coins are
// not paid here.
void Game::ShowOfflineRewardPopUp(std::function<void()> onHided) {
  std::uint32_t bank = OfflineReward::OfflineCoinsBank();
  UIOfflineReward* popup = offlineRewardPopUp.Get();
  if (bank == 0 || !popup) {
    if (bank != 0) engine::Log::Error("Game: the offline bank holds coins but the scene has no popup for it");
    if (onHided) onHided();
    return;
  }
  popup->Show(bank, ReportPaid("offline reward", Player::Coins(), std::move(onHided)));
}

void Game::ShowRateRequest(std::function<void()> onHided) {
  UIRateUs* popup = rateUsPopUp.Get();
  if (!popup || !RateRequest::IsDue()) {
    if (onHided) onHided();
    return;
  }
  popup->Show(0, [done = std::move(onHided)](std::shared_ptr<RateUsResult> r) {
    // Closing without a result is recorded as a "no".
    RateRequest::Answer(r && r->rate);
    if (done) done();
  });
}

void Game::ShowSocialOffer(std::function<void()> onHided) {
  UISocialPopUp* popup = socialPopUp.Get();
  if (!popup || !SocialOffer::IsDue()) {
    if (onHided) onHided();
    return;
  }
  // Marked before the popup opens, whatever the player then does with it.
  SocialOffer::MarkShown();
  SocialOfferContent offer = SocialOffer::Current();
  popup->Show(offer.url, offer.coins, ReportPaid("social offer", Player::Coins(), std::move(onHided)));
}

// Clears the stored preferences only; the running session goes on, unlike with the debug button,
// which also quits.
void Game::ResetPrefs() { foundation::CustomPlayerPrefs::DeleteAll(); }

// EndWindow is called even when BeginWindow returns false, as the two must be paired.
void Game::DebugGUI() {
  if (!engine::DebugGui::BeginWindow("Game")) {
    engine::DebugGui::EndWindow();
    return;
  }
  if (engine::DebugGui::Button("Reset Prefs")) {
    foundation::CustomPlayerPrefs::DeleteAll();
    engine::Application::Quit();
  }
  if (engine::DebugGui::Button("Unlock Weapon")) {
    for (const WeaponConfig& w : Arsenal::GetAll()) Player::BuyWeapon(w.Type);
    Player::AddCoins(0);  // every coin listener refreshes
  }
  if (engine::DebugGui::Button("Add Gold")) Player::AddCoins(999999999);
  engine::DebugGui::EndWindow();
}

}  // namespace game
