/*
 * Listens to the game's payout, coin, weapon and cloud-load events and turns them into leaderboard
 * scores, achievement unlocks and a saved copy of the player record. Payouts report at once; the
 * other events only set pending flags, which LateUpdate works off at the end of the frame. Nothing
 * is sent before OnSignedIn has set `signedIn`. What was already sent is remembered in
 * `reportedLevel` and `unlocked`, and a failed answer takes its entry back so that a later event
 * sends it again.
 */
#include "game/flow/social_hooks.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/social/social.h"
#include "foundation/prefs/object_json.h"
#include "game/flow/game.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"

namespace game {

namespace {
struct SocialHooksState {
  // Kept per runtime as a Ref, so Current() gives null when no hooks are awake.
  engine::Ref<SocialHooks> current;
};
}  // namespace

SocialHooks* SocialHooks::Current() { return engine::Runtime::Current().Module<SocialHooksState>().current.Get(); }

void SocialHooks::Fields(engine::FieldVisitor& v) {
  v("leaderboardId", leaderboardId);
  v("firstBreakAchievement", firstBreakAchievement);
  v("firstWeaponAchievement", firstWeaponAchievement);
  v("levelAchievement", levelAchievement);
  v("achievementLevel", achievementLevel);
  v("allWeaponsAchievement", allWeaponsAchievement);
  v("savedGameKey", savedGameKey);
}

void SocialHooks::Awake() {
  engine::Runtime::Current().Module<SocialHooksState>().current = this;
  platform::GkSocialGPGS::Activate();
  // The handlers capture a bare `this`, so each token must be given back in OnDestroy, or an event
  // would call into a destroyed object.
  roundToken = Game::OnRoundPaid().Subscribe([this](const PaidRound& r) { OnRoundPaid(r); });
  // A purchase raises these before it is complete: look at the record at the end of the frame.
  coinsToken = Player::OnChangeCoins().Subscribe([this] { progressPending = mirrorPending = true; });
  weaponToken = Player::OnChangeWeapon().Subscribe([this] { progressPending = mirrorPending = true; });
  // A load can change what the saved game holds, so the record has to be compared with it again.
  loadToken = platform::GkSavedGamesGPGS::OnProgressLoad().Subscribe([this](bool) { mirrorPending = true; });
}

void SocialHooks::Start() { SignIn(); }

void SocialHooks::OnDestroy() {
  Game::OnRoundPaid().Unsubscribe(roundToken);
  Player::OnChangeCoins().Unsubscribe(coinsToken);
  Player::OnChangeWeapon().Unsubscribe(weaponToken);
  platform::GkSavedGamesGPGS::OnProgressLoad().Unsubscribe(loadToken);
  auto& s = engine::Runtime::Current().Module<SocialHooksState>();
  // Another instance may have awoken since and taken the slot; only the current one may clear it.
  if (s.current.Get() == this) s.current.Reset();
}

void SocialHooks::SignIn() {
  // A sign-in can be asked for by Start and by the debug page's button; a second request while one
  // is running is dropped.
  if (signingIn) return;
  signingIn = true;
  engine::Ref<SocialHooks> self(this);
  engine::Social::localUser().Authenticate([self](bool ok) {
    SocialHooks* h = self.Get();
    if (!h) return;
    // Cleared on success and failure alike, otherwise one refused sign-in would block all later
    // ones.
    h->signingIn = false;
    if (ok)
      h->OnSignedIn();
    else
      engine::Log::Info("Social: not signed in; scores and achievements wait for the next sign-in");
  });
}

void SocialHooks::SignOut() {
  platform::GkSocialGPGS::Instance()->SignOut();
  signedIn = false;
  // Forgetting what was sent lets the next sign-in, perhaps with another account, report
  // everything afresh.
  unlocked.clear();
  reportedLevel = 0;
}

void SocialHooks::OnSignedIn() {
  // Must come first: ReportLevel, CheckProgress and Unlock all return early while this is false.
  signedIn = true;
  engine::Log::Info("Social: signed in as " + engine::Social::localUser().userName());
  ReportLevel();
  CheckProgress();
  platform::GkSavedGamesGPGS::Initialize();
  mirrorPending = true;
}

void SocialHooks::OnRoundPaid(const PaidRound& round) {
  if (round.won) Unlock(firstBreakAchievement);
  ReportLevel();
  CheckProgress();
  mirrorPending = true;
}

void SocialHooks::CheckProgress() {
  if (!signedIn) return;
  // Levels only rise with a won round: any level past the first means a pinata was broken.
  if (Player::Level() >= 1) Unlock(firstBreakAchievement);
  // With `achievementLevel` 10, record level 9 is the first to pass, as 9 + 1 is the level the
  // player sees.
  if (Player::Level() + 1 >= achievementLevel) Unlock(levelAchievement);
  bool bought = false;
  bool all = true;
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    bool owned = false;
    for (const WeaponProgress& p : Player::ProgressWeapons())
      if (p.Type == w.Type && p.Buy) owned = true;
    // Weapons priced 0 count towards owning all, but not as a purchase.
    if (owned && w.Price > 0) bought = true;
    if (!owned) all = false;
  }
  if (bought) Unlock(firstWeaponAchievement);
  // With an empty arsenal the loop never clears `all`, hence the extra test.
  if (all && !Arsenal::GetAll().empty()) Unlock(allWeaponsAchievement);
}

void SocialHooks::Unlock(const std::string& id) {
  // The insert both tests and marks: an id already reported, or still awaiting its answer, is not
  // sent twice.
  if (!signedIn || id.empty() || !unlocked.insert(id).second) return;
  engine::Ref<SocialHooks> self(this);
  engine::Social::ReportProgress(id, 100.0, [self, id](bool ok) {
    if (ok) return;
    engine::Log::Info("Social: the achievement " + id + " was not unlocked; tried again later");
    if (SocialHooks* h = self.Get()) h->unlocked.erase(id);
  });
}

void SocialHooks::ReportLevel() {
  if (!signedIn || leaderboardId.empty()) return;
  const std::uint32_t level = Player::Level() + 1;
  if (level <= reportedLevel) return;
  const std::uint32_t previous = reportedLevel;
  // Raised before the answer so that another payout at the same level sends nothing more.
  reportedLevel = level;
  engine::Ref<SocialHooks> self(this);
  engine::Social::ReportScore(level, leaderboardId, [self, level, previous](bool ok) {
    if (ok) return;
    engine::Log::Info("Social: level " + std::to_string(level) + " did not reach the leaderboard; tried again later");
    // Level 5 fails after 4 was accepted: the value returns to 4 and the next report sends 5
    // again. If level 6 was reported meanwhile, the late failure of 5 changes nothing.
    if (SocialHooks* h = self.Get(); h && h->reportedLevel == level) h->reportedLevel = previous;
  });
}

void SocialHooks::LateUpdate() {
  if (progressPending) {
    progressPending = false;
    CheckProgress();
  }
  // The flag stays set until the player is signed in and the saved game is loaded, so a change
  // made earlier is mirrored later. Several changes in one frame cost one comparison.
  if (mirrorPending && signedIn && platform::GkSavedGamesGPGS::IsLoaded()) {
    mirrorPending = false;
    MirrorRecord();
  }
}

void SocialHooks::MirrorRecord(bool saveUnchanged) {
  if (!platform::GkSavedGamesGPGS::IsLoaded() || savedGameKey.empty()) return;
  std::string record = foundation::ObjectToJson(Player::GetData());
  // Comparing the JSON text avoids a cloud save when coins or weapons were touched but the record
  // ended up the same.
  if (platform::GkSavedGamesGPGS::GetString(savedGameKey) != record)
    platform::GkSavedGamesGPGS::SetString(savedGameKey, record, true);
  else if (saveUnchanged)
    platform::GkSavedGamesGPGS::Save();
}

}  // namespace game
