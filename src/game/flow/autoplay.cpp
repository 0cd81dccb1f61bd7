#include "game/flow/autoplay.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/spring_joint2d.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/arena/arena.h"
#include "game/arena/layers.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/shooter/shooter.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/player.h"
#include "game/flow/game.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_popups.h"
#include "game/screens/ui_level_result.h"

namespace game {
namespace {

template <class T>
T* FindInScene(bool includeInactive) {
  for (const auto& root : engine::Runtime::Current().GetScene().Roots())
    if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

// Frames a tap needs before the weapon shows it has fired (fed now, applied next frame).
constexpr long long kTapSettleFrames = 3;
// A result screen that has not closed this long after the collect tap gets a direct press.
constexpr double kCollectRetrySeconds = 1.0;

// A finger on the centre of a UI rectangle.
void TapRect(engine::Component* c) {
  auto* rect = c ? c->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect) return;
  engine::Rect r = rect->ScreenRect();
  engine::InputSystem::Get().Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

// Layers a shell passes through: they never stand in its way.
constexpr std::uint32_t kPassThrough =
    (1u << kLayerShell) | (1u << kLayerCoin) | (1u << kLayerShooter) | (1u << kLayerTapZone);

// Whether an obstacle sits between the muzzle and the pinata: the first collider along
// the line, and along two lines beside it for a margin, must be the pinata's own.
bool PathBlocked(engine::Vector2 muzzle, engine::Vector2 target, const engine::GameObject& pinata) {
  engine::Vector2 d = target - muzzle;
  float length = d.Magnitude();
  if (length < 1e-3f) return false;
  engine::Vector2 side = engine::Vector2{-d.y, d.x} * (0.25f / length);
  for (float k : {0.0f, 1.0f, -1.0f}) {
    engine::Vector2 from = muzzle + side * k;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, target + side * k - from, length + 1.0f,
                                                          engine::Physics2D::kAllLayers & ~kPassThrough);
    if (hit && hit.Collider->GetGameObject() != &pinata) return true;
  }
  return false;
}

// The player menu's start button, once the menu takes input.
void CloseMenu() {
  UIPlayerMenu* menu = FindInScene<UIPlayerMenu>(true);
  if (menu && menu->GetGameObject()->ActiveInHierarchy() && menu->InputEnabled()) TapRect(menu->ButtonClose());
}

// How long a popup has taken input before the bot answers it, and how long it waits
// before tapping again when the tap did not close it (an ad over it).
constexpr double kPopupAnswerSeconds = 0.3;
constexpr double kPopupRetrySeconds = 1.0;

template <class P>
bool Waiting(P* popup) {
  return popup && popup->GetGameObject()->ActiveInHierarchy() && popup->InputEnabled() && !popup->Closing();
}

// The open popup and the button a player answers it with, or nulls.
std::pair<engine::Component*, engine::ui::Button*> OpenPopup() {
  if (auto* n = UINoInternet::Instance(); Waiting(n)) return {n, n->OkButton()};
  Game* g = Game::Current();
  if (!g) return {nullptr, nullptr};
  if (auto* p = g->GetDailyGiftPopUp(); Waiting(p)) return {p, p->ButtonCollect()};
  if (auto* p = g->GetOfflineRewardPopUp(); Waiting(p)) return {p, p->ButtonCollect()};
  if (auto* p = g->GetRateUsPopUp(); Waiting(p)) return {p, p->ButtonClose()};
  if (auto* p = g->GetSocialPopUp(); Waiting(p)) return {p, p->CloseButton()};
  return {nullptr, nullptr};
}

}  // namespace

std::string RoundReport::ToLine() const {
  return "round " + std::to_string(Round) + ": level " + std::to_string(Level) + (Win ? " won" : " lost") + ", coins " +
         std::to_string(Coins) + ", payout " + std::to_string(Payout);
}

bool AutoplayBot::ShouldFire(engine::Vector2 target, engine::Vector2 velocity, engine::Vector2 muzzle, float shellSpeed,
                             float tolerance) {
  float flight = (target - muzzle).Magnitude() / std::max(shellSpeed, 0.01f);
  return velocity.Magnitude() * flight <= tolerance;
}

void AutoplayBot::Start() { FindCollaborators(); }

void AutoplayBot::FindCollaborators() {
  if (!arena) arena = FindInScene<Arena>(true);
  if (!result) result = FindInScene<UILevelResult>(true);
}

void AutoplayBot::Update() {
  if (!arena && engine::Time::FrameCount() % 30 == 0) FindCollaborators();
  Arena* a = arena.Get();
  if (!a) return;
  double now = engine::Time::TimeSinceStart();
  if (AnswerPopups(now)) return;

  if (phase == Phase::Round && a->RoundsFinished() > seenFinished) {
    seenFinished = a->RoundsFinished();
    Arena::Result r = a->LastResult();
    current.Win = r.Win;
    current.Coins = r.Coins;
    current.Taps = taps;
    phase = Phase::Result;
    phaseSince = now;
  }

  UILevelResult* screen = result.Get();
  bool screenOpen = screen && screen->GetGameObject()->ActiveInHierarchy();
  if (phase == Phase::Result) {
    if (!screen) {
      Report();  // no result screen in this scene: nothing is paid by it
    } else if (screenOpen && screen->InputEnabled() && !screen->Closing()) {
      coinsBefore = Player::Coins();
      TapRect(screen->ButtonCollect());
      phase = Phase::Collecting;
      phaseSince = now;
    }
  } else if (phase == Phase::Collecting) {
    if (!screenOpen) {
      current.Payout = Player::Coins() - coinsBefore;
      Report();
    } else if (!screen->Closing() && now - phaseSince >= kCollectRetrySeconds) {
      if (tapsOnly) {
        TapRect(screen->ButtonCollect());
        phaseSince = now;
      } else {
        engine::Log::Info("AutoplayBot: the collect tap did not reach the button (an ad over it?); pressing it directly");
        screen->Collect();
      }
    }
  } else if (phase == Phase::Between && now - phaseSince >= menuDelay) {
    if (betweenRounds) {
      betweenRounds();
    } else {
      CloseMenu();
    }
  }

  if (a->RoundsStarted() > seenStarted) {
    if (phase == Phase::Result || phase == Phase::Collecting) Report();  // closed by someone else
    seenStarted = a->RoundsStarted();
    current = RoundReport{};
    current.Round = RoundsPlayed() + 1;
    current.Level = Player::Level();
    taps = 0;
    readySince = -1.0;
    phase = Phase::Round;
  }
  if (phase == Phase::Round) TryFire();
}

bool AutoplayBot::AnswerPopups(double now) {
  auto [popup, answer] = OpenPopup();
  if (!popup) {
    if (popupSeen) ++popupsAnswered;  // the one it tapped has closed
    popupSeen = nullptr;
    return false;
  }
  if (popup != popupSeen) {
    if (popupSeen) ++popupsAnswered;
    popupSeen = popup;
    popupSince = now;
  }
  if (now - popupSince >= kPopupAnswerSeconds) {
    TapRect(answer);
    popupSince = now - kPopupAnswerSeconds + kPopupRetrySeconds;
  }
  return true;
}

void AutoplayBot::TryFire() {
  Arena* a = arena.Get();
  Shooter* shooter = a->GetShooter();
  ShooterBody* body = shooter ? shooter->Body() : nullptr;
  Weapon* weapon = body ? body->CurrentWeapon() : nullptr;
  long long frame = engine::Time::FrameCount();
  if (!body || body->Armed() <= 0 || body->Ammo() == 0 || !weapon || !weapon->IsReady() ||
      frame - lastTapFrame < kTapSettleFrames) {
    readySince = -1.0;
    return;
  }
  // Decided already: the broken pinata is gone, or the lost one is leaving.
  if (a->GetState() == Arena::State::Win || a->GetState() == Arena::State::Lose) return;
  Pinata* pinata = a->CurrentPinata();
  if (pinata && (pinata->IsBroken() || pinata->IsLeaving())) return;
  double now = engine::Time::TimeSinceStart();
  if (readySince < 0.0) readySince = now;

  bool fire = true;  // without a pinata the ammunition is spent so that the round ends
  if (pinata) {
    engine::SpringJoint2D* joint = pinata->Joint();
    if (!joint || !joint->Enabled()) return;  // still dropping into place
    engine::Transform* aim = pinata->Target() ? pinata->Target() : pinata->GetTransform();
    engine::Vector2 velocity = pinata->Body() ? pinata->Body()->Velocity() : engine::Vector2{};
    float shellSpeed = 10.0f;
    if (auto& shellTemplate = weapon->ShellTemplate(); shellTemplate && shellTemplate->Root())
      if (auto* shell = shellTemplate->Root()->GetComponent<Shell>()) shellSpeed = shell->Speed();
    engine::Vector2 target(aim->Position()), muzzle(weapon->GetTransform()->Position());
    double waited = now - readySince;
    // A blocked line waits longer before the bot gives up and fires anyway. The line is
    // cast for only when it decides (three raycasts a frame otherwise).
    fire = waited >= 3.0 * maxWait ||
           ((ShouldFire(target, velocity, muzzle, shellSpeed, tolerance) || waited >= maxWait) &&
            !PathBlocked(muzzle, target, *pinata->GetGameObject()));
  }
  if (fire) Tap();
}

void AutoplayBot::Tap() {
  lastTapFrame = engine::Time::FrameCount();
  ++taps;
  TapZone* zone = tapZone.Get();
  if (!zone || !zone->GetGameObject()->ActiveInHierarchy()) {
    zone = FindInScene<TapZone>(false);
    tapZone.Reset(zone);
  }
  engine::Camera* camera = engine::Camera::Main();
  auto* collider = zone ? zone->GetComponent<engine::Collider2D>() : nullptr;
  if (!collider || !camera) {
    TapZone::OnTap().Raise();  // no screen to tap on: what the zone would do
    return;
  }
  engine::Rect bounds = collider->Bounds();
  engine::Vector3 centre{bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f, 0.0f};
  engine::Vector3 screenPoint = camera->WorldToScreenPoint(centre);
  engine::InputSystem::Get().Tap({screenPoint.x, screenPoint.y});
}

void AutoplayBot::Report() {
  reports.push_back(current);
  if (onRound) onRound(current);
  phase = Phase::Between;
  phaseSince = engine::Time::TimeSinceStart();
}

void AutoplayBot::Fields(engine::FieldVisitor& v) {
  v("tolerance", tolerance);
  v("maxWait", maxWait);
  v("menuDelay", menuDelay);
}

AutoplayBot* StartAutoplay(AutoplayBot::OnRound onRound, std::function<void()> betweenRounds) {
  engine::GameObject* go = engine::GameObject::Create("AutoplayBot");
  auto* bot = go->AddComponent<AutoplayBot>();
  bot->SetOnRound(std::move(onRound));
  if (betweenRounds) bot->SetBetweenRounds(std::move(betweenRounds));
  return bot;
}

}  // namespace game
