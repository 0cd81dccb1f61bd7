/*
 * Keeps a typed key-value table in memory and mirrors it, as one JSON object, to a saved game
 * reached through Java calls. Sets and deletes change the table and a parallel record of
 * unconfirmed changes, and a save then sends the whole table. Java answers through two callbacks
 * that Initialize registers: a load answer rebuilds the table with the unconfirmed changes on top,
 * and a save answer may settle those changes, schedule a retry or cause a reload. All state sits
 * in one module of the current runtime, and loads, saves and cloud deletes do nothing until
 * Initialize has finished.
 */
#include "platform/social/gk_saved_games_gpgs.h"

#include <cmath>
#include <deque>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"
#include "foundation/utils/iso_date.h"
#include "platform/gk_android_java.h"
#include "platform/social/gk_social_answers.h"
#include "platform/social/gk_social_gpgs.h"

namespace platform {

namespace {
using SavedGamesJava = GkAndroidJavaSingletone<GkSavedGamesGPGS>;
using Table = std::map<std::string, GkSavedValue, std::less<>>;

struct SavedGamesState {
  // What the gets read and Save sends. Pending changes are already in it, so a local change must
  // touch both tables.
  Table gameProgress;
  bool isInitialize = false;
  bool isLoaded = false;
  bool authenticating = false;
  engine::Event<bool> onProgressLoad;
  engine::Event<bool> onProgressSaved;
  // Local changes since the last save that the cloud confirmed: a value, or none for a
  // deleted key; `pendingClear` when DeleteAll came first.
  std::map<std::string, std::optional<GkSavedValue>, std::less<>> pending;
  // Applied before the entries of `pending`: DeleteAll followed by setting level to 1, laid over a
  // cloud copy with level 12 and coins 5, leaves only level 1.
  bool pendingClear = false;
  std::uint64_t generation = 0;    // local changes made so far
  // Matched to answers first in, first out, which relies on saves being answered in the order they
  // were sent.
  std::deque<std::uint64_t> sent;  // generation of each save waiting for its answer
  bool retryScheduled = false;
};

SavedGamesState& State() { return engine::Runtime::Current().Module<SavedGamesState>(); }

// Log lines carry outside text; long answers are cut.
std::string ForLog(const std::string& text) {
  constexpr std::size_t kMax = 2000;
  if (text.size() <= kMax) return text;
  return text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The table, the pending record and the generation change together before the optional save, so
// that save carries this change and is numbered with it. `value` is copied into the table first
// and moved into `pending` second; the reverse order would store a moved-from value.
void Change(std::string_view key, GkSavedValue value, bool saveServerImmediately) {
  auto& s = State();
  s.gameProgress.insert_or_assign(std::string(key), value);
  s.pending.insert_or_assign(std::string(key), std::move(value));
  ++s.generation;
  if (saveServerImmediately) GkSavedGamesGPGS::Save();
}

// The pointer reaches into the table and dies when the entry is erased or the table is cleared, so
// callers read it at once and do not keep it.
const GkSavedValue* Find(std::string_view key) {
  auto& t = State().gameProgress;
  auto it = t.find(key);
  return it == t.end() ? nullptr : &it->second;
}

// A date-time becomes plain ISO 8601 text, so after a trip through the cloud it sits in the table
// as a string. GetDateTime and GetString both allow for that.
engine::Json ToJsonValue(const GkSavedValue& v) {
  return std::visit(
      [](const auto& x) -> engine::Json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, engine::DateTime>)
          return foundation::ToIso8601(x);
        else
          return x;
      },
      v);
}

// A member of the cloud's copy; none for a kind the table cannot hold.
std::optional<GkSavedValue> FromJsonValue(const engine::Json& j) {
  if (j.is_boolean()) return GkSavedValue(j.get<bool>());
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    // Above the signed range, for example 9223372036854775808, the value is kept as a double,
    // which may lose low digits but does not turn negative.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return GkSavedValue(static_cast<double>(u));
    return GkSavedValue(static_cast<std::int64_t>(u));
  }
  if (j.is_number_integer()) return GkSavedValue(j.get<std::int64_t>());
  if (j.is_number_float()) return GkSavedValue(j.get<double>());
  if (j.is_string()) return GkSavedValue(j.get<std::string>());
  // Null, arrays and objects end here; the load counts them as skipped.
  return std::nullopt;
}

void ScheduleRetry() {
  auto& s = State();
  // One timer at a time: further failed saves during the wait share the retry already set.
  if (s.retryScheduled) return;
  s.retryScheduled = true;
  foundation::MainThread::Current().PostDelayed(GkSavedGamesGPGS::kRetrySeconds, [] {
    // The flag is lowered before saving so that a failure of this save can schedule the next
    // retry. The changes may have been confirmed during the wait, hence the check.
    State().retryScheduled = false;
    if (GkSavedGamesGPGS::HasPendingChanges()) GkSavedGamesGPGS::Save();
  });
}
}  // namespace

// ---- lifecycle ----

void GkSavedGamesGPGS::Initialize() {
  // Takes up to two passes: when already signed in it finishes at once, otherwise it starts a
  // sign-in whose success calls it again, and that pass asks for the sign-in state afresh.
  auto& s = State();
  if (s.isInitialize) return;
  SavedGamesJava::CallStatic(METHOD_INIT);
  if (GkSocialGPGS::Instance()->localUser().authenticated()) {
    foundation::CustomDebug::Log("GkSavedGamesGPGS Initialized");
    s.isInitialize = true;
    // The callbacks are registered before the load so that its answer has somewhere to arrive.
    // isInitialize is set before the load because LoadGameProgress checks it through
    // IsAuthenticated.
    SavedGamesJava::CallStatic(METHOD_SET_CALLBACKS, MainThreadCallback(std::function<void(bool)>(OnGameProgressSaved)),
                               MainThreadCallback(std::function<void(const std::string&)>(OnGameProgressLoaded)));
    LoadGameProgress();
    return;
  }
  foundation::CustomDebug::Log("Try Authenticate for Initialize GkSavedGamesGPGS");
  // One sign-in at a time, however often Initialize is called meanwhile.
  if (s.authenticating) return;
  s.authenticating = true;
  GkSocialGPGS::Instance()->localUser().Authenticate([](bool success) {
    // Cleared on failure too, so that a later Initialize can start another sign-in.
    State().authenticating = false;
    if (success) Initialize();
  });
}

bool GkSavedGamesGPGS::IsAuthenticated() {
  // Asks for more than a sign-in: initialisation must have finished and both permissions must be
  // held. Load, save and cloud delete return quietly when this is false, without raising an event.
  if (!State().isInitialize) return false;
  auto social = GkSocialGPGS::Instance();
  return social->HasPermission(GkGooglePermission::DriveAppFolder) &&
         social->HasPermission(GkGooglePermission::GamesLite);
}

bool GkSavedGamesGPGS::IsLoaded() { return State().isLoaded; }
bool GkSavedGamesGPGS::IsInitialized() { return State().isInitialize; }
bool GkSavedGamesGPGS::HasPendingChanges() { return State().pendingClear || !State().pending.empty(); }

void GkSavedGamesGPGS::LoadGameProgress() {
  if (!IsAuthenticated()) return;
  foundation::CustomDebug::Log("Load GameProgress");
  SavedGamesJava::CallStatic(METHOD_LOAD);
}

// Asks only for the cloud's copy to be deleted; the table and the pending changes stay as they
// are, unlike in DeleteAll.
void GkSavedGamesGPGS::DeleteGameProgress() {
  if (!IsAuthenticated()) return;
  foundation::CustomDebug::Log("Delete GameProgress");
  SavedGamesJava::CallStatic(METHOD_DELETE);
}

void GkSavedGamesGPGS::Save() {
  // Returning here leaves the changes pending, so a later save or load answer can still carry
  // them.
  if (!IsAuthenticated()) return;
  std::string json = ToJson();
  foundation::CustomDebug::Log("Save GameProgress " + json);
  auto& s = State();
  // Records the generation that the text was built from, so that the answer can tell whether newer
  // changes were made since.
  s.sent.push_back(s.generation);
  SavedGamesJava::CallStatic(METHOD_SAVE, json);
}

std::string GkSavedGamesGPGS::ToJson() {
  engine::Json j = engine::Json::object();
  for (const auto& [key, value] : State().gameProgress) j[key] = ToJsonValue(value);
  return j.dump();
}

const Table& GkSavedGamesGPGS::Table() { return State().gameProgress; }

// ---- Java's answers ----

void GkSavedGamesGPGS::OnGameProgressLoaded(const std::string& json) {
  foundation::CustomDebug::Log("JSONGameProgressLoaded " + ForLog(json));
  auto& s = State();
  s.isLoaded = false;
  s.gameProgress.clear();
  bool ok = false;
  engine::Json j;
  if (!json.empty() && ParseAnswer("GkSavedGamesGPGS", "the saved game", json, j, kMaxProgressBytes)) {
    if (!j.is_object()) {
      // An empty text or a JSON null gives no warning, though the result raised is still false.
      if (!j.is_null()) engine::Log::Warning("GkSavedGamesGPGS: the saved game is not a JSON object; not used");
    } else if (j.size() > kMaxProgressKeys) {
      engine::Log::Warning("GkSavedGamesGPGS: the saved game has " + std::to_string(j.size()) +
                           " keys, more than the limit; it is not used");
    } else {
      ok = true;
      int skipped = 0;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (auto v = FromJsonValue(it.value()))
          s.gameProgress.insert_or_assign(it.key(), std::move(*v));
        else
          ++skipped;
      }
      if (skipped)
        engine::Log::Warning("GkSavedGamesGPGS: " + std::to_string(skipped) +
                             " members of the saved game are no bool, number or text; skipped");
    }
  }
  // Changes made here since the last confirmed save win over the cloud's copy.
  const bool pending = HasPendingChanges();
  if (pending) {
    if (s.pendingClear) s.gameProgress.clear();
    for (const auto& [key, value] : s.pending) {
      if (value)
        s.gameProgress.insert_or_assign(key, *value);
      else
        s.gameProgress.erase(key);
    }
  }
  // Raised after the pending changes are laid over, so listeners read the merged table. IsLoaded
  // is still false while they run.
  s.onProgressLoad.Raise(ok);
  if (ok) s.isLoaded = true;
  // The merged table can differ from the cloud's copy, so it is sent back; after an answer that
  // did not decode, nothing is sent here.
  if (ok && pending) Save();
}

void GkSavedGamesGPGS::OnGameProgressSaved(bool success) {
  foundation::CustomDebug::Log(std::string("GameProgressSaved ") + (success ? "True" : "False"));
  auto& s = State();
  std::uint64_t sentGeneration = s.generation;
  if (!s.sent.empty()) {
    sentGeneration = s.sent.front();
    s.sent.pop_front();
  }
  if (success) {
    // Only an answer to the newest state clears the pending record. If A is set and saved at
    // generation 1 and B at 2, the first success pops 1, which is not 2, and both stay pending;
    // the second pops 2 and clears them.
    if (sentGeneration == s.generation) {
      s.pending.clear();
      s.pendingClear = false;
    }
  } else if (HasPendingChanges()) {
    // The cloud's copy is older than the table: keep the table and try again later.
    engine::Log::Warning("GkSavedGamesGPGS: a save failed; local changes are kept and saved again in " +
                         std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    ScheduleRetry();
  } else {
    // With no local change to protect, the table is simply read again from the cloud.
    s.isLoaded = false;
    LoadGameProgress();
  }
  s.onProgressSaved.Raise(success);
}

engine::Event<bool>& GkSavedGamesGPGS::OnProgressLoad() { return State().onProgressLoad; }
engine::Event<bool>& GkSavedGamesGPGS::OnProgressSaved() { return State().onProgressSaved; }

// ---- sets ----

void GkSavedGamesGPGS::SetBool(std::string_view key, bool value, bool save) { Change(key, value, save); }
void GkSavedGamesGPGS::SetInt(std::string_view key, std::int32_t value, bool save) {
  // Stored as the 64-bit kind that whole numbers from the cloud also use, so GetInt meets a single
  // form.
  Change(key, static_cast<std::int64_t>(value), save);
}
void GkSavedGamesGPGS::SetFloat(std::string_view key, float value, bool save) {
  // Widening is exact, so GetFloat narrows back to the same float.
  SetDouble(key, static_cast<double>(value), save);
}
void GkSavedGamesGPGS::SetDouble(std::string_view key, double value, bool save) {
  if (!std::isfinite(value)) {
    // JSON has no form for it; the cloud would hand back nothing.
    engine::Log::Warning("GkSavedGamesGPGS: '" + std::string(key) + "' is not a finite number; not stored");
    return;
  }
  Change(key, value, save);
}
void GkSavedGamesGPGS::SetDateTime(std::string_view key, engine::DateTime value, bool save) {
  Change(key, value, save);
}
void GkSavedGamesGPGS::SetString(std::string_view key, std::string_view value, bool save) {
  Change(key, std::string(value), save);
}

// ---- gets ----

bool GkSavedGamesGPGS::GetBool(std::string_view key, bool defaultValue) {
  // Numbers are true when not zero. Texts and date-times give the default, so a text "true" does
  // not read as a bool.
  const GkSavedValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* b = std::get_if<bool>(v)) return *b;
  if (auto* i = std::get_if<std::int64_t>(v)) return *i != 0;
  if (auto* d = std::get_if<double>(v)) return *d != 0.0;
  return defaultValue;
}

double GkSavedGamesGPGS::GetDouble(std::string_view key, double defaultValue) {
  const GkSavedValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* d = std::get_if<double>(v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  return defaultValue;
}

float GkSavedGamesGPGS::GetFloat(std::string_view key, float defaultValue) {
  const GkSavedValue* v = Find(key);
  if (!v || std::holds_alternative<std::string>(*v) || std::holds_alternative<engine::DateTime>(*v))
    return defaultValue;
  return static_cast<float>(GetDouble(key, defaultValue));
}

std::int32_t GkSavedGamesGPGS::GetInt(std::string_view key, std::int32_t defaultValue) {
  const GkSavedValue* v = Find(key);
  if (!v) return defaultValue;
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // A whole number outside the 32-bit range gives the default and is not clamped: 3000000000
  // returns defaultValue.
  if (auto* i = std::get_if<std::int64_t>(v))
    return *i >= kMin && *i <= kMax ? static_cast<std::int32_t>(*i) : defaultValue;
  if (auto* d = std::get_if<double>(v)) {
    double r = std::nearbyint(*d);  // half to even
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. After rounding, 2.5 gives 2 and 3.5 gives 4.
    return std::isfinite(r) && r >= kMin && r <= kMax ? static_cast<std::int32_t>(r) : defaultValue;
  }
  if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
  return defaultValue;
}

engine::DateTime GkSavedGamesGPGS::GetDateTime(std::string_view key) {
  return GetDateTime(key, DEFAULT_DATETIME_VALUE);
}

engine::DateTime GkSavedGamesGPGS::GetDateTime(std::string_view key, engine::DateTime defaultValue) {
  const GkSavedValue* v = Find(key);
  if (!v) return defaultValue;
  if (auto* t = std::get_if<engine::DateTime>(v)) return *t;
  // Date-times come back from the cloud as their ISO 8601 text.
  if (auto* s = std::get_if<std::string>(v)) return foundation::ParseIso8601(*s).value_or(defaultValue);
  return defaultValue;
}

std::string GkSavedGamesGPGS::GetString(std::string_view key) { return GetString(key, DEFAULT_STRING_VALUE); }

std::string GkSavedGamesGPGS::GetString(std::string_view key, std::string_view defaultValue) {
  const GkSavedValue* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (auto* s = std::get_if<std::string>(v)) return *s;
  // This is the text the value turns into on its way through the cloud, so the result is the same
  // before and after a reload.
  if (auto* t = std::get_if<engine::DateTime>(v)) return foundation::ToIso8601(*t);
  if (auto* b = std::get_if<bool>(v)) return *b ? "True" : "False";
  // Only numbers are left here, and they print in JSON form: the whole number 12 gives "12".
  return ToJsonValue(*v).dump();
}

bool GkSavedGamesGPGS::HasKey(std::string_view key) { return Find(key) != nullptr; }

void GkSavedGamesGPGS::DeleteKey(std::string_view key) {
  auto& s = State();
  auto it = s.gameProgress.find(key);
  if (it == s.gameProgress.end()) return;
  s.gameProgress.erase(it);
  // The empty optional marks a deletion, so a load answer that still holds the key has it erased
  // again.
  s.pending.insert_or_assign(std::string(key), std::nullopt);
  ++s.generation;
  Save();
}

void GkSavedGamesGPGS::DeleteAll() {
  auto& s = State();
  if (s.gameProgress.empty()) return;
  s.gameProgress.clear();
  // The clear flag covers all earlier changes; sets made afterwards start a fresh record on top of
  // it.
  s.pending.clear();
  s.pendingClear = true;
  ++s.generation;
  Save();
}

}  // namespace platform
