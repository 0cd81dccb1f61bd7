#include "game/arena/arena.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/picture_prefetch.h"
#include "game/arena/coins/coin.h"
#include "game/arena/layers.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/play_pools.h"
#include "game/arena/shooter/shooter.h"
#include "game/arena/weapons/shell.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/ui_level.h"

namespace game {

void Arena::Awake() {
  ConfigureArenaLayers();
  shooter = GetGameObject()->GetComponentInChildren<Shooter>();
  InstantiateBack();
  // The first round's pinata is read with the scene rather than in the round's first
  // frame, and the next level's pictures are decoded meanwhile on the side.
  (void)Levels::Get(Player::Level()).LoadPinataTemplate();
  PrefetchLevel(Player::Level() + 1);
  Coin::OnCoinSpawn().Subscribe(this, &Arena::OnCoinSpawn);
  Coin::OnCoinDestroy().Subscribe(this, &Arena::OnCoinDestroy);
  Shell::OnShellSpawn().Subscribe(this, &Arena::OnShellSpawn);
  Shell::OnShellDestroy().Subscribe(this, &Arena::OnShellDestroy);
  subscribed = true;
  // The first round's pools are reserved with the scene, behind the splash, so the frame
  // that builds that round clones nothing; Play tops them up for whatever it brings.
  SetShellFlightArea();
  ReservePlayPools(Player::Level());
}

void Arena::OnDestroy() {
  Shell::SetFlightArea(std::nullopt);
  if (!subscribed) return;
  Coin::OnCoinSpawn().Unsubscribe(this, &Arena::OnCoinSpawn);
  Coin::OnCoinDestroy().Unsubscribe(this, &Arena::OnCoinDestroy);
  Shell::OnShellSpawn().Unsubscribe(this, &Arena::OnShellSpawn);
  Shell::OnShellDestroy().Unsubscribe(this, &Arena::OnShellDestroy);
  subscribed = false;
}

engine::Routine Arena::ReleaseLevel(std::uint32_t level) {
  // Once the old background and pinata are gone (destruction waits for the frame's end),
  // their pictures leave the asset cache unless the new level shares them: a long
  // session keeps one level's pictures, not every level's.
  co_await engine::NextFrame();
  const LevelConfig old = Levels::Get(level);
  engine::AssetDatabase::ReleaseUnused(old.BackTemplate);
  engine::AssetDatabase::ReleaseUnused(old.PinataTemplate);
}

void Arena::PrefetchLevel(std::uint32_t level) {
  const LevelConfig next = Levels::Get(level);
  auto& prefetch = engine::PicturePrefetch::Get();
  prefetch.Request(next.BackTemplate);
  prefetch.Request(next.PinataTemplate);
}

void Arena::InstantiateBack() {
  auto backTemplate = Levels::Get(Player::Level()).LoadBackTemplate();  // logged when absent
  back = backTemplate && backTemplate->Root() ? engine::Instantiate(*backTemplate->Root(), GetTransform()) : nullptr;
}

void Arena::SetShellFlightArea() {
  std::optional<engine::Rect> area;
  for (engine::Collider2D* c : GetGameObject()->GetComponentsInChildren<engine::Collider2D>()) {
    engine::GameObject* go = c->GetGameObject();
    if (!go->CompareTag("Wall") && !go->CompareTag("Floor")) continue;
    engine::Rect b = c->Bounds();
    if (!c->IsBuilt()) continue;
    if (!area) {
      area = b;
      continue;
    }
    float left = std::min(area->x, b.x), bottom = std::min(area->y, b.y);
    float right = std::max(area->x + area->width, b.x + b.width);
    float top = std::max(area->y + area->height, b.y + b.height);
    area = engine::Rect{left, bottom, right - left, top - bottom};
  }
  Shell::SetFlightArea(area);
}

void Arena::Init(UILevel* initUILevel) {
  uiLevel = initUILevel;
  // The arena half wakes before the arena itself, so the shooter may not be known yet.
  if (!shooter) shooter = GetGameObject()->GetComponentInChildren<Shooter>();
  if (auto* s = shooter.Get()) {
    engine::Ref<Arena> self(this);
    s->Init(initUILevel, [self] {
      if (Arena* a = self.Get()) a->OnOutOfAmmo();
    });
  }
}

void Arena::Play(OnFinish onFinishCallback) {
  if (auto* old = pinata.Get()) engine::Destroy(old->GetGameObject());
  pinata = nullptr;
  if (auto* b = back.Get()) engine::Destroy(b);
  back = nullptr;

  std::uint32_t level = Player::Level();
  LevelConfig config = Levels::Get(level);
  InstantiateBack();
  PrefetchLevel(level + 1);  // a win brings it: its first frame finds the pictures decoded
  if (playedLevel && *playedLevel != level) engine::StartCoroutine(this, ReleaseLevel(*playedLevel));
  playedLevel = level;
  auto pinataTemplate = config.LoadPinataTemplate();
  if (pinataTemplate && pinataTemplate->Root()) {
    engine::GameObject* copy = engine::Instantiate(*pinataTemplate->Root());
    pinata = copy->GetComponent<Pinata>();
    if (!pinata) {
      engine::Log::Error("Arena: pinata template '" + config.PinataTemplate + "' has no Pinata; level " +
                         std::to_string(level) + " plays without a pinata");
      engine::Destroy(copy);
    }
  }

  // Without a pinata the round can only be lost: the shells land on the bounds.
  if (Pinata* p = pinata.Get()) {
    engine::Vector3 place = placePinata ? placePinata->Position() : GetTransform()->Position();
    engine::Ref<Arena> self(this);
    p->Init(anchor.Get(), place, uiLevel.Get(), [self] {
      if (Arena* a = self.Get()) a->OnBreakPinata();
    });
  }
  SetShellFlightArea();
  // In the frame that builds the round, not in its frames of play: copies made here only
  // where play would have made them (see ReservePlayPools), so play itself runs the same.
  ReservePlayPools(level);
  // Routine frames, callback lists and track entries of play come from recycled blocks.
  engine::BlockPool::TopUp();
  onFinish = std::move(onFinishCallback);
  ++roundsStarted;
  inRound = true;
  // Last: a shooter that cannot fire reports the round out of ammunition at once.
  if (auto* s = shooter.Get()) s->StartLevel(pinata ? pinata->Target() : nullptr);
}

void Arena::Lock(bool value) {
  if (auto* s = shooter.Get()) s->Lock(value);
}

void Arena::OnOutOfAmmo() {
  if (!inRound || state == State::Win) return;
  state = State::OutOfAmmo;
  // Nothing in flight and nothing more coming (a round that could not fire at all): no
  // landing would ever start the check.
  ShooterBody* body = shooter ? shooter->Body() : nullptr;
  if (shellCount == 0 && body && !body->IsFiring() && !loseCheck.Running())
    loseCheck = engine::StartCoroutine(this, CheckLose());
}

void Arena::OnBreakPinata() {
  // A late shell of a lost round's last magazine may still break the leaving pinata after
  // the round was paid; that must not carry a won state into the next round.
  if (!inRound) return;
  state = State::Win;
  // The hit and the burst put their first coins in play at once; with none at all the
  // coin rule would never end the round.
  if (coinsCount == 0) engine::StartCoroutine(this, CheckEmptyWin());
}

void Arena::OnCoinSpawn() { ++coinsCount; }

void Arena::OnCoinDestroy() {
  if (--coinsCount > 0) return;
  coinsCount = 0;  // destroys of coins spawned before this arena subscribed
  if (state != State::Win && state != State::Lose) return;
  if (auto* s = shooter.Get()) s->FinishLevel();
  FinishLevel(state == State::Win);
}

void Arena::OnShellSpawn() { ++shellCount; }

void Arena::OnShellDestroy() {
  if (--shellCount > 0) return;
  shellCount = 0;
  // One check at a time: the count may touch 0 again while one waits its frame.
  if (state == State::OutOfAmmo && !loseCheck.Running()) loseCheck = engine::StartCoroutine(this, CheckLose());
}

engine::Routine Arena::CheckLose() {
  if (auto* s = shooter.Get()) s->FinishLevel();
  co_await engine::NextFrame();
  if (state != State::OutOfAmmo) co_return;  // the pinata broke in that frame
  state = State::Lose;
  if (auto* p = pinata.Get()) p->Leave();
  if (coinsCount == 0) FinishLevel(false);
}

engine::Routine Arena::CheckEmptyWin() {
  co_await engine::NextFrame();
  if (state != State::Win || coinsCount != 0) co_return;
  if (auto* s = shooter.Get()) s->FinishLevel();
  FinishLevel(true);
}

void Arena::FinishLevel(bool win) {
  Result result;
  result.Win = win;
  result.Coins = shooter ? shooter->Coins() : 0u;
  ++roundsFinished;
  lastResult = result;
  inRound = false;
  // Taken out first: the callback may start the next round, which sets a new one.
  OnFinish callback = std::move(onFinish);
  onFinish = nullptr;
  if (callback) callback(result);
  state = State::Playing;
}

void Arena::Fields(engine::FieldVisitor& v) {
  v("anchor", anchor);
  v("placePinata", placePinata);
}

}  // namespace game
