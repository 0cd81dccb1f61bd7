/*
 * Records a play session as lines of JSON and plays it back to check that it runs the same.
 * SessionRecorder::Start writes a header with seed, clock, screen size and preferences; handlers
 * then add lines for input, focus, changed frame times or sizes, paid rounds and faults.
 * ReplaySession reads the whole file, builds a runtime from the header and applies each frame's
 * recorded values before stepping it. Both sides hash a paid round through RoundCheckpoint, and
 * the first difference ends the replay. The frame count ties it together, so both sides must count
 * frames alike.
 */
#include "game/flow/session_recording.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <limits>
#include <tuple>
#include <variant>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/host/window_host.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_storage.h"
#include "engine/render/render_system.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/flow/round_watchdog.h"
#include "game/arena/coins/coin.h"
#include "game/arena/weapons/shell.h"
#include "game/progress/player.h"

namespace game {
namespace {

// Start writes the format and version into the header and ReadHeader accepts only an exact match,
// so raising kVersion makes earlier recordings unreadable.
constexpr const char* kFormat = "pinata-pop recording";
constexpr int kVersion = 1;
constexpr const char* kGameScene = "scenes/game.json";
constexpr std::size_t kMaxLineBytes = 1 << 24;  // the header holds the whole preference store

// Calls the recorder at the end of every frame of the runtime it was started in.
struct RecorderHook final : engine::EngineSystem {
  // Borrowed, not owned: Finish sets it back to null, so that no frame end reaches a recorder that
  // is gone.
  SessionRecorder* recorder = nullptr;
  void EndOfFrame() override {
    if (recorder) recorder->OnFrameEnd();
  }
};

// Padded to a fixed 16 digits, so 255 gives 00000000000000ff; the buffer's 17th byte is the
// terminator.
std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Each byte is mixed in by xor and then a multiplication that may wrap. Passing an earlier result
// as h carries the hash on: hashing "ab" equals hashing "b" with h set to the hash of "a".
// RoundTrace and RoundCheckpoint both build on this.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ULL) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// The place in the array is the format: 0 kind, 1 code, 2 down, 3 canceled, 4 phase, 5 and 6 the
// position. InputFromJson reads by the same indexes, so the two must change together.
engine::Json InputJson(const engine::InputSystem::RawEvent& e) {
  return engine::Json::array({static_cast<int>(e.kind), e.code, e.down, e.canceled, static_cast<int>(e.phase),
                              e.position.x, e.position.y});
}

// A recording is outside input (a file given on the command line): every value is read
// only after its type and range are checked, so a bad file is refused with a message.
std::optional<long long> IntIn(const engine::Json& v, long long lo, long long hi) {
  // Parsed whole numbers from zero up are held as unsigned. They are compared with hi before the
  // cast, since a value beyond long long would turn negative. This needs hi to be zero or more, as
  // the callers here pass it. A number written as 5.0 is a float and is refused below.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    auto i = static_cast<long long>(u);
    return i >= lo ? std::optional<long long>(i) : std::nullopt;
  }
  if (!v.is_number_integer()) return std::nullopt;
  auto i = v.get<long long>();
  return i >= lo && i <= hi ? std::optional<long long>(i) : std::nullopt;
}

std::optional<double> NumberIn(const engine::Json& v, double lo, double hi) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  // Both comparisons are false for a value that is not a number, so that is refused as well. Whole
  // numbers are accepted along with fractions.
  return d >= lo && d <= hi ? std::optional<double>(d) : std::nullopt;
}

// The member `key` into `out` when present; false when it is of another type or out of range.
bool OptionalInt(const engine::Json& j, const char* key, long long lo, long long hi, long long& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  auto v = IntIn(*it, lo, hi);
  if (v) out = *v;
  return v.has_value();
}

// Follows OptionalInt: an absent key is no error and leaves the caller's default in out.
bool OptionalBool(const engine::Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

// Comes to 36,288,000. Frame numbers read from a file decide how long the replay loops run, so
// this is also the limit on those loops.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24 * 7;  // a week at 60 frames a second
constexpr double kMaxPosition = 1e6;

bool InputFromJson(const engine::Json& j, engine::InputSystem::RawEvent& e) {
  if (!j.is_array() || j.size() != 7) return false;
  // ReleaseAll and Canceled serve as the highest accepted values, so an enumerator placed after
  // either of them would be refused here.
  auto kind = IntIn(j[0], 0, static_cast<int>(engine::InputSystem::RawEvent::Kind::ReleaseAll));
  auto code = IntIn(j[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  auto phase = IntIn(j[4], 0, static_cast<int>(engine::TouchPhase::Canceled));
  auto x = NumberIn(j[5], -kMaxPosition, kMaxPosition), y = NumberIn(j[6], -kMaxPosition, kMaxPosition);
  if (!kind || !code || !phase || !x || !y || !j[2].is_boolean() || !j[3].is_boolean()) return false;
  // From here on e is filled in, even when a code check below still returns false; ReadRecording
  // drops the event in that case.
  e.kind = static_cast<engine::InputSystem::RawEvent::Kind>(*kind);
  e.code = static_cast<int>(*code);
  e.down = j[2].get<bool>();
  e.canceled = j[3].get<bool>();
  e.phase = static_cast<engine::TouchPhase>(*phase);
  e.position = {static_cast<float>(*x), static_cast<float>(*y)};
  // Codes the input system would refuse from a host are refused here too.
  if (e.kind == engine::InputSystem::RawEvent::Kind::Button && (e.code < 0 || e.code > 2)) return false;
  if (e.kind == engine::InputSystem::RawEvent::Kind::Key &&
      (e.code <= 0 || e.code >= static_cast<int>(engine::KeyCode::Count)))
    return false;
  return true;
}

// An absent member falls back to its default, but one of another type would throw, which is why
// recorded checkpoints go through CheckpointReadable first.
std::string Describe(const engine::Json& c) {
  return "level " + std::to_string(c.value("level", 0u)) + (c.value("won", false) ? " won" : " lost") + ", coins " +
         std::to_string(c.value("coins", 0u)) + ", payout " + std::to_string(c.value("payout", 0u));
}

}  // namespace

// The course of the current round: the frame of every shell and coin that came and went,
// so that a round played differently shows even when its totals come out the same.
class RoundTrace {
 public:
  // The handlers capture this, so a trace must stay at one address while subscribed: the recorder
  // holds it through a unique_ptr and the replay as a local. Lower case marks a spawn, upper case
  // a destroy.
  RoundTrace() {
    auto note = [this](char what) { return [this, what] { Add(what); }; };
    tokens[0] = Shell::OnShellSpawn().Subscribe(note('s'));
    tokens[1] = Shell::OnShellDestroy().Subscribe(note('S'));
    tokens[2] = Coin::OnCoinSpawn().Subscribe(note('c'));
    tokens[3] = Coin::OnCoinDestroy().Subscribe(note('C'));
  }
  ~RoundTrace() {
    if (!engine::Runtime::CurrentOrNull()) return;
    Shell::OnShellSpawn().Unsubscribe(tokens[0]);
    Shell::OnShellDestroy().Unsubscribe(tokens[1]);
    Coin::OnCoinSpawn().Unsubscribe(tokens[2]);
    Coin::OnCoinDestroy().Unsubscribe(tokens[3]);
  }
  // The trace so far, and a fresh one for the next round.
  std::uint64_t Take() {
    // Recorder and replay each take the trace once per paid round, so on both sides it covers the
    // span from one payout to the next. An extra call would cut a round's trace short.
    std::uint64_t h = hash;
    hash = 1469598103934665603ULL;
    return h;
  }

 private:
  // A shell spawned in frame 120 adds the text s120 to the running hash, so both the order of the
  // events and their frames count.
  void Add(char what) { hash = Fnv1a(std::string(1, what) + std::to_string(engine::Time::FrameCount()), hash); }
  std::uint64_t hash = 1469598103934665603ULL;
  std::uint64_t tokens[4] = {};
};

namespace {

// The recorder writes this object as a line and the replay builds the same one to compare.
// RoundCheckpoint reads the live preference store and frame count, so call this while the payout
// is being handled, not later.
engine::Json CheckpointJson(const PaidRound& r, int n, long long frame, std::uint64_t trace) {
  return {{"f", frame},          {"checkpoint", n}, {"hash", RoundCheckpoint(r, trace)}, {"level", r.level},
          {"won", r.won},        {"coins", r.coins}, {"payout", r.payout}};
}

// What the header says about the session, checked.
struct StoredPref {
  std::string key;
  // The type held here stands for the preference's kind: RestorePreferences chooses SetInt,
  // SetFloat or SetString by it.
  std::variant<std::int32_t, float, std::string> value;
};
// The initial values stand in for members that the header line leaves out.
struct Header {
  std::uint32_t seed = 1;
  bool debug = false, autoCloseAds = false, autoplay = false;
  int width = 540, height = 960;
  long long clockStart = 0, clockOffset = 0, startFrame = 0;
  std::vector<StoredPref> prefs;
};

// The header line: false, with the reason, when a member has another type or is out of range.
bool ReadHeader(const engine::Json& j, Header& h, std::string& why) {
  auto format = j.find("recording");
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    why = "not a recording of this game";
    return false;
  }
  auto version = j.find("version");
  // IntIn gives an empty optional for a wrong type or number, and that compares unequal to
  // kVersion, so one test covers both cases.
  if (version == j.end() || IntIn(*version, kVersion, kVersion) != kVersion) {
    why = "a recording of another version";
    return false;
  }
  // OptionalInt writes to a long long, so the narrower members go through copies that start from
  // their defaults. The ranges checked here keep the casts below from losing anything.
  long long seed = h.seed, width = h.width, height = h.height;
  bool ok = OptionalInt(j, "seed", 0, std::numeric_limits<std::uint32_t>::max(), seed) &&
            OptionalBool(j, "debug", h.debug) && OptionalBool(j, "autoCloseAds", h.autoCloseAds) &&
            OptionalBool(j, "autoplay", h.autoplay) && OptionalInt(j, "width", 1, 16384, width) &&
            OptionalInt(j, "height", 1, 16384, height) &&
            OptionalInt(j, "clockStart", 0, engine::DateTime::MaxTicks, h.clockStart) &&
            OptionalInt(j, "clockOffset", -86400, 86400, h.clockOffset) &&
            OptionalInt(j, "startFrame", 0, kMaxFrames, h.startFrame);
  if (!ok) {
    why = "a header value of another type or out of range";
    return false;
  }
  h.seed = static_cast<std::uint32_t>(seed);
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  auto prefs = j.find("prefs");
  if (prefs == j.end()) return true;
  if (!prefs->is_array()) {
    why = "an unreadable preference store";
    return false;
  }
  for (const engine::Json& e : *prefs) {
    // An entry is a triple of key, kind and value, such as ["name", "int", 5], the shape that
    // Start writes.
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) {
      why = "an unreadable stored preference";
      return false;
    }
    std::string key = e[0].get<std::string>(), kind = e[1].get<std::string>();
    const engine::Json& v = e[2];
    if (kind == "float" && v.is_null()) continue;  // not a number: JSON has no way to say it
    // The stated kind decides, not the look of the value: 5 under float is stored as 5.0, while
    // 5.5 under int fits no branch and is refused. The key is moved only in a branch that
    // succeeds, so the message in the last one can still name it.
    if (auto i = IntIn(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        kind == "int" && i) {
      h.prefs.push_back({std::move(key), static_cast<std::int32_t>(*i)});
    } else if (auto f = NumberIn(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
               kind == "float" && f) {
      h.prefs.push_back({std::move(key), static_cast<float>(*f)});
    } else if (kind == "text" && v.is_string()) {
      h.prefs.push_back({std::move(key), v.get<std::string>()});
    } else {
      why = "a stored preference '" + key + "' of an unknown kind or out of range";
      return false;
    }
  }
  return true;
}

// A checkpoint line: the members Describe and the comparison read, of their types.
bool CheckpointReadable(const engine::Json& j) {
  auto hash = j.find("hash");
  if (hash == j.end() || !hash->is_string() || hash->get<std::string>().empty()) return false;
  // n and won only receive the values; the result says whether they could be read. The bounds
  // match the unsigned defaults that Describe uses.
  long long n = 0;
  bool won = false;
  return OptionalInt(j, "level", 0, std::numeric_limits<std::uint32_t>::max(), n) &&
         OptionalInt(j, "coins", 0, std::numeric_limits<std::uint32_t>::max(), n) &&
         OptionalInt(j, "payout", 0, std::numeric_limits<std::uint32_t>::max(), n) && OptionalBool(j, "won", won);
}

// A recording read whole.
struct Recording {
  std::optional<Header> header;
  // Keyed by frame number. Events of one frame keep the order of the file, and the replay feeds
  // them in that order.
  std::map<long long, std::vector<engine::InputSystem::RawEvent>> input;
  std::map<long long, std::vector<bool>> focus;
  std::map<long long, std::pair<float, double>> timing;  // from this frame on: step delta, real-time delta
  std::map<long long, std::pair<int, int>> sizes;
  std::vector<engine::Json> checkpoints;
  long long lastFrame = 0;
  std::string error;
};

bool ReadRecording(const std::filesystem::path& file, Recording& r) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    r.error = "cannot open " + file.string();
    return false;
  }
  std::string line;
  long long number = 0;
  // number counts empty lines too, so the message names the line that a text editor would show.
  auto bad = [&](const std::string& why) {
    r.error = file.string() + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    engine::Json j;
    if (!engine::ParseJsonSafely(line, j, kMaxLineBytes, 16) || !j.is_object()) return bad("not a JSON object");
    if (number == 1) {
      Header h;
      std::string why;
      if (!ReadHeader(j, h, why)) return bad(why);
      r.header = std::move(h);
      continue;
    }
    // The closing line carries no f, so it is handled before a frame number is demanded. A
    // recording that was cut short lacks this line, and its length then comes from the highest f
    // seen.
    if (j.contains("end")) {
      long long frames = 0;
      if (!OptionalInt(j, "frames", 0, kMaxFrames, frames)) return bad("a frame count out of range");
      r.lastFrame = std::max(r.lastFrame, frames);
      continue;
    }
    auto f = j.find("f");
    if (f == j.end() || !f->is_number_integer()) return bad("no frame number");
    auto at = IntIn(*f, 1, kMaxFrames);
    if (!at) return bad("a frame number out of range");
    long long frame = *at;
    r.lastFrame = std::max(r.lastFrame, frame);
    // A line carries one kind of entry, tried in the order below. One that fits no branch is
    // passed over, though its frame has already raised lastFrame.
    if (auto e = j.find("in"); e != j.end()) {
      engine::InputSystem::RawEvent ev{};
      if (!InputFromJson(*e, ev)) return bad("an unreadable input event");
      r.input[frame].push_back(ev);
    } else if (auto fo = j.find("focus"); fo != j.end() && fo->is_boolean()) {
      r.focus[frame].push_back(fo->get<bool>());
    } else if (j.contains("dt")) {
      auto dt = NumberIn(*j.find("dt"), 0.0, 10.0);
      std::optional<double> rd = 0.0;
      if (auto it = j.find("rd"); it != j.end()) rd = NumberIn(*it, 0.0, 3600.0);
      // NumberIn includes its upper bound and this test takes it out again: a dt of 9.99 passes
      // and 10.0 does not. An absent rd counts as 0.
      if (!dt || !rd || *dt >= 10.0 || *rd >= 3600.0) return bad("a frame time out of range");
      r.timing[frame] = {static_cast<float>(*dt), *rd};
    } else if (auto s = j.find("size"); s != j.end() && s->is_array() && s->size() == 2) {
      auto w = IntIn((*s)[0], 1, 16384), h = IntIn((*s)[1], 1, 16384);
      if (!w || !h) return bad("a screen size out of range");
      r.sizes[frame] = {static_cast<int>(*w), static_cast<int>(*h)};
    } else if (j.contains("checkpoint")) {
      if (!CheckpointReadable(j)) return bad("a checkpoint without a hash, or with values of another type");
      r.checkpoints.push_back(std::move(j));
    } else if (auto fault = j.find("fault"); fault != j.end()) {
      // A noted fault is only reported; it is not kept in the Recording and plays no part in the
      // comparison.
      engine::Log::Warning("Replay: the recording noted a fault at frame " + std::to_string(frame) + ": " +
                           (fault->is_string() ? fault->get<std::string>() : fault->dump()));
    }
  }
  if (!r.header) {
    r.error = file.string() + ": empty";
    return false;
  }
  // The replay steps to the frame the recording started at even when nothing came after.
  r.lastFrame = std::max(r.lastFrame, r.header->startFrame);
  return true;
}

void RestorePreferences(const std::vector<StoredPref>& prefs) {
  // This sets keys and removes none, so the store must hold nothing else beforehand. ReplaySession
  // calls it right after creating its own runtime.
  auto& store = engine::PreferenceStorage::Current();
  for (const StoredPref& p : prefs) {
    if (const auto* i = std::get_if<std::int32_t>(&p.value)) store.SetInt(p.key, *i);
    else if (const auto* f = std::get_if<float>(&p.value)) store.SetFloat(p.key, *f);
    else store.SetString(p.key, std::get<std::string>(p.value));
  }
}

}  // namespace

// Starts a RunClock at the present UTC time with the zone offset in force at that moment. Start
// reads both numbers back from the session's clock into the header, and ReplaySession builds its
// own RunClock from them.
std::unique_ptr<engine::RunClock> MakeRecordingClock() {
  engine::SystemClock system;
  std::int64_t now = system.UtcNowTicks();
  return std::make_unique<engine::RunClock>(engine::DateTime{now, engine::DateTimeKind::Utc},
                                            system.UtcOffsetSeconds(now));
}

std::string RoundCheckpoint(const PaidRound& round, std::uint64_t trace) {
  // The player's stored record is hashed first, so a difference in saved progress shows even when
  // the round's own numbers agree. The rest follows as one text: level 3 won with 40 coins, payout
  // 80, doubled, in frame 1200 gives "|3|won|40|80|x2|1200|" and the trace. The bars keep
  // neighbours apart, so that 1 and 23 do not read like 12 and 3.
  const std::string* record = engine::PreferenceStorage::Current().TryGetString(Player::DATA_KEY);
  std::uint64_t h = Fnv1a(record ? *record : std::string());
  h = Fnv1a("|" + std::to_string(round.level) + "|" + (round.won ? "won" : "lost") + "|" + std::to_string(round.coins) +
                "|" + std::to_string(round.payout) + "|" + (round.doubled ? "x2" : "x1") + "|" +
                std::to_string(engine::Time::FrameCount()) + "|" + Hex64(trace),
            h);
  return Hex64(h);
}

// ---- SessionRecorder ---------------------------------------------------------------------

std::unique_ptr<SessionRecorder> SessionRecorder::Start(const std::filesystem::path& path, RecordingHeader header,
                                                        std::string& error) {
  std::unique_ptr<SessionRecorder> rec(new SessionRecorder());
  rec->path = path;
  rec->out.open(path, std::ios::binary | std::ios::trunc);
  // The file is opened before any handler is attached, so a failure returns null and the reason
  // with nothing recorded.
  if (!rec->out) {
    error = "cannot write the recording " + path.string();
    return nullptr;
  }
  // Clock and screen size are taken from the running session and replace what the caller put in
  // the header. Seed, flags, autoplay, autoCloseAds and debug are written as the caller gave them.
  engine::Runtime& rt = engine::Runtime::Current();
  if (auto* clock = dynamic_cast<engine::RunClock*>(&rt.GetClock())) {
    header.clockStartTicks = clock->StartTicks();
    header.clockOffsetSeconds = clock->UtcOffsetSeconds(clock->StartTicks());
  } else {
    engine::Log::Warning("Recorder: the session's clock is not a RunClock; dates will not replay");
  }
  header.width = engine::RenderSystem::Get().OutputWidth();
  header.height = engine::RenderSystem::Get().OutputHeight();
  rec->width = header.width;
  rec->height = header.height;

  engine::Json prefs = engine::Json::array();
  auto& store = engine::PreferenceStorage::Current();
  // The store is copied as it stands now and later changes are not recorded, so the replay has to
  // arrive at them by itself. The checkpoint hashes, which include the player's record, show
  // whether it did.
  for (const std::string& key : store.Keys()) {
    auto kind = store.KindOf(key);
    if (!kind) continue;
    if (*kind == engine::PreferenceStorage::Kind::Int) prefs.push_back({key, "int", *store.TryGetInt(key)});
    else if (*kind == engine::PreferenceStorage::Kind::Float) prefs.push_back({key, "float", *store.TryGetFloat(key)});
    else prefs.push_back({key, "text", *store.TryGetString(key)});
  }
  engine::Json h = {{"recording", kFormat},
                    {"version", kVersion},
                    {"seed", header.seed},
                    {"flags", header.flags},
                    {"autoplay", header.autoplay},
                    {"autoCloseAds", header.autoCloseAds},
                    {"debug", header.debug},
                    {"width", header.width},
                    {"height", header.height},
                    {"clockStart", header.clockStartTicks},
                    {"clockOffset", header.clockOffsetSeconds},
                    {"startFrame", engine::Time::FrameCount()},
                    {"prefs", prefs}};
  rec->Line(h.dump());
  // Flushed at once so that a session that ends abruptly still leaves its header, without which
  // ReadRecording refuses the file.
  rec->out.flush();
  // Starting points for OnFrameEnd: the first real-time delta is measured from here and not from
  // the start of the runtime.
  rec->lastFrame = engine::Time::FrameCount();
  rec->lastRealtime = rt.GetTime().realtime;

  // The handlers keep this raw pointer. It stays valid when the unique_ptr is handed to the
  // caller, because the recorder itself does not move, and Finish detaches the handlers before it
  // is destroyed.
  SessionRecorder* self = rec.get();
  engine::InputSystem::Get().SetRecorder([self](const engine::InputSystem::RawEvent& e) {
    self->Line(engine::Json{{"f", engine::Time::FrameCount()}, {"in", InputJson(e)}}.dump());
  });
  // Focus changes come from the host between two frames: they belong to the next one.
  self->focusToken = rt.OnApplicationFocus.Subscribe([self](bool focused) {
    // A change that arrives while the count is 41 is written with f 42, and the replay delivers it
    // just before it steps to frame 42.
    self->Line(engine::Json{{"f", engine::Time::FrameCount() + 1}, {"focus", focused}}.dump());
  });
  self->roundToken = Game::OnRoundPaid().Subscribe([self](const PaidRound& r) {
    ++self->checkpoints;
    self->Line(CheckpointJson(r, self->checkpoints, engine::Time::FrameCount(), self->trace->Take()).dump());
    self->out.flush();
  });
  // A fault is written at once and flushed: the recording up to it is what finds the bug.
  self->faultToken = RoundWatchdog::OnOverdue().Subscribe([self](const std::string& text) {
    self->NoteFault(text);
    engine::Log::Error("Recorder: the recording " + self->path.string() + " keeps the session up to this fault");
  });
  rt.Module<RecorderHook>().recorder = self;
  self->trace = std::make_unique<RoundTrace>();
  return rec;
}

SessionRecorder::~SessionRecorder() { Finish(); }

void SessionRecorder::Line(const std::string& json) {
  // Nothing may follow the closing line, so calls after Finish are ignored. Flushing is left to
  // the callers.
  if (finished) return;
  out << json << '\n';
}

void SessionRecorder::OnFrameEnd() {
  engine::Runtime& rt = engine::Runtime::Current();
  long long frame = engine::Time::FrameCount();
  float dt = rt.GetTime().unscaledDeltaTime;
  double rd = rt.GetTime().realtime - lastRealtime;
  lastRealtime = rt.GetTime().realtime;
  // Only changes are written: a delta that holds from frame 101 to 400 takes one line, at 101. The
  // replay relies on this and keeps using the last values it read.
  if (dt != lastDelta || rd != lastRealDelta) {
    Line(engine::Json{{"f", frame}, {"dt", dt}, {"rd", rd}}.dump());
    lastDelta = dt;
    lastRealDelta = rd;
  }
  int w = engine::RenderSystem::Get().OutputWidth(), h = engine::RenderSystem::Get().OutputHeight();
  if (w != width || h != height) {
    Line(engine::Json{{"f", frame}, {"size", {w, h}}}.dump());
    width = w;
    height = h;
  }
  lastFrame = frame;
  // Every 600 frames, ten seconds at 60 frames a second, which limits how much a sudden end can
  // lose between payouts.
  if (frame % 600 == 0) out.flush();
}

void SessionRecorder::NoteFault(const std::string& text) {
  Line(engine::Json{{"f", engine::Time::FrameCount()}, {"fault", text}}.dump());
  out.flush();
}

void SessionRecorder::Finish() {
  if (finished) return;
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) {
    // The hook has room for one recorder, so it is cleared only while it still points to this one.
    if (auto* hook = rt->TryModule<RecorderHook>(); hook && hook->recorder == this) hook->recorder = nullptr;
    if (auto* input = engine::InputSystem::TryGet()) input->SetRecorder(nullptr);
    rt->OnApplicationFocus.Unsubscribe(focusToken);
    Game::OnRoundPaid().Unsubscribe(roundToken);
    RoundWatchdog::OnOverdue().Unsubscribe(faultToken);
  }
  trace.reset();
  // The closing line goes out before finished is set, because Line writes nothing afterwards. The
  // file is completed even when there is no runtime left to detach from.
  Line(engine::Json{{"end", true}, {"frames", lastFrame}}.dump());
  finished = true;
  out.flush();
  out.close();
}

// ---- replay ----------------------------------------------------------------------------

namespace {
// Reads the file into `rec`; the result says whether it is a recording and how long it is.
ReplayResult Read(const std::filesystem::path& file, Recording& rec) {
  ReplayResult result;
  if (!ReadRecording(file, rec)) {
    result.message = "replay: " + rec.error;
    return result;
  }
  result.readable = true;
  result.frames = rec.lastFrame;
  return result;
}
}  // namespace

// Reads and checks the file without creating a runtime or playing a frame.
ReplayResult CheckRecording(const std::filesystem::path& file) {
  Recording rec;
  return Read(file, rec);
}

ReplayResult ReplaySession(const std::filesystem::path& file, const ReplayOptions& options) {
  Recording rec;
  ReplayResult result = Read(file, rec);
  if (!result.readable) return result;
  // A reference into rec, which therefore has to live until the replay returns.
  const Header& h = *rec.header;

  // The order of the set-up matters: types first, then the runtime with the recorded seed and
  // clock, then the preferences, all before the scene is loaded. Window, host and trace are
  // declared after the runtime, so they are destroyed before it.
  RegisterAllTypes();
  engine::RuntimeOptions ro;
  ro.seed = h.seed;
  ro.debugBuild = h.debug;
  ro.clock = std::make_unique<engine::RunClock>(engine::DateTime{h.clockStart, engine::DateTimeKind::Utc}, h.clockOffset);
  engine::Runtime rt(std::move(ro));  // no data folder: the recorded store, in memory
  RestorePreferences(h.prefs);
  desktop::PublisherOptions publisher;
  publisher.autoClose = h.autoCloseAds;
  publisher.answerOnMainThread = true;
  auto standIns = desktop::InstallDesktopStandIns(publisher);
  const int width = h.width, height = h.height;

  std::optional<engine::WindowHost> window;
  if (options.window) {
    window.emplace(rt);
    if (!window->Open()) {
      engine::Log::Warning("Replay: no window could be opened; replaying headless");
      // Emptying the optional makes the later tests on window take the headless path.
      window.reset();
    }
  }
  engine::HeadlessHost headless(rt);
  if (!window) engine::UseNullRendering(rt, width, height).SetDrawsWanted(false);  // no one looks at the frames
  // Both paths start from the recorded size, whatever size the window opened with.
  engine::RenderSystem::Get().SetOutputSize(width, height);
  if (window) window->Start();
  else headless.Start();
  // The recording started at this frame (after the same start-up); frames count on from it.
  while (engine::Time::FrameCount() < h.startFrame) {
    // Steps of zero length raise the frame count without adding game time. The count has to agree
    // because it goes into each trace entry and checkpoint hash: with startFrame 3 and a count of
    // 0, three steps run.
    rt.Step(0.0f);
  }

  RoundTrace trace;  // from the same moment as the recorder's
  try {
    engine::LoadScene(kGameScene);
  } catch (const engine::LoadError& e) {
    // The file itself was readable, so readable stays true here and the message is what tells of
    // the failure.
    result.message = std::string("replay: the game scene cannot be loaded: ") + e.what();
    return result;
  }
  if (h.autoplay) {
    // The bot of the recording is replaced by its taps; an idle copy keeps instance ids as they were.
    engine::GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>()->SetEnabled(false);
  }

  // Set at the first difference. It ends both loops below and silences the handler for payouts
  // that still come in the same frame.
  bool stop = false;
  Game::OnRoundPaid().Subscribe([&](const PaidRound& r) {
    if (stop) return;
    // rounds counts the matches so far and so is also the index of the next checkpoint: after two
    // matches, checkpoints[2] is compared and reported as round 3.
    std::size_t n = static_cast<std::size_t>(result.rounds);
    engine::Json mine = CheckpointJson(r, result.rounds + 1, engine::Time::FrameCount(), trace.Take());
    std::string hash = mine["hash"].get<std::string>();
    if (n >= rec.checkpoints.size()) return;  // paid after the recording's last checkpoint
    const engine::Json& theirs = rec.checkpoints[n];
    if (theirs.value("hash", std::string()) != hash) {
      result.divergedRound = result.rounds + 1;
      result.message = "replay differs at round " + std::to_string(result.divergedRound) + ": recorded " +
                       Describe(theirs) + " at frame " + std::to_string(theirs.value("f", 0LL)) + ", replayed " +
                       Describe(mine) + " at frame " + std::to_string(engine::Time::FrameCount());
      stop = true;
      return;
    }
    ++result.rounds;
  });

  auto& input = engine::InputSystem::Get();
  // These values hold until the first timing line; after that dt and rd keep the latest recorded
  // pair.
  float dt = 1.0f / 60.0f;
  double rd = dt;
  auto stepOne = [&] {
    // The number of the frame about to run. Its recorded time, size, focus and input are all
    // applied before the step, while the count is still one lower.
    long long frame = engine::Time::FrameCount() + 1;
    if (auto t = rec.timing.find(frame); t != rec.timing.end()) std::tie(dt, rd) = t->second;
    if (auto s = rec.sizes.find(frame); s != rec.sizes.end())
      engine::RenderSystem::Get().SetOutputSize(s->second.first, s->second.second);
    if (auto f = rec.focus.find(frame); f != rec.focus.end())
      for (bool focused : f->second) rt.NotifyFocus(focused);
    if (auto i = rec.input.find(frame); i != rec.input.end())
      for (const auto& e : i->second) input.FeedRaw(e);
    // Real time and the step's delta are recorded as separate values, so they are advanced
    // separately.
    rt.AdvanceRealtime(rd);
    rt.Step(dt);
  };
  if (window) {
    // The window is handed stepOne and the loop only calls RunFrame, which can also end the replay
    // by returning false.
    window->SetWatchOnly(stepOne);
    while (!stop && engine::Time::FrameCount() < rec.lastFrame && window->RunFrame()) {
    }
  } else {
    while (!stop && engine::Time::FrameCount() < rec.lastFrame && !rt.QuitRequested()) stepOne();
  }

  // The run ended with checkpoints left over, for example three recorded and two matched. That
  // counts as a difference at round 3, also when the window was closed or a quit was requested
  // early.
  if (!stop && static_cast<std::size_t>(result.rounds) < rec.checkpoints.size()) {
    const engine::Json& missing = rec.checkpoints[static_cast<std::size_t>(result.rounds)];
    result.divergedRound = result.rounds + 1;
    result.message = "replay differs at round " + std::to_string(result.divergedRound) + ": recorded " +
                     Describe(missing) + " at frame " + std::to_string(missing.value("f", 0LL)) +
                     ", the replay did not finish it by frame " + std::to_string(engine::Time::FrameCount());
  }
  // Reached without a difference only when each recorded checkpoint was matched; a recording that
  // holds none matches once its run ends.
  if (result.divergedRound == 0) {
    result.matches = true;
    result.message = "replay matches";
  }
  return result;
}

}  // namespace game
