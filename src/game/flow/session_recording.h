// Recording and replaying a session, for hunting bugs: `--record FILE` writes what makes a
// session (seed, flags, the preference store it started from, every input event with its
// frame, focus changes, frame times and screen sizes) and a checkpoint per paid round (a
// hash of the stored player record and the round's result); `--replay FILE` plays that
// input back on a fresh in-memory store and compares every checkpoint.
//   auto rec = SessionRecorder::Start("bug.rec", header, error);   // before the scene loads
//   ReplayResult r = ReplaySession("bug.rec", {});   // r.Matches(), r.Line()
// A recording runs on a RunClock (the machine's time at the start, then the session's real
// time), so dates replay too. The file is JSON lines: a header, then one object per event;
// it is flushed at every checkpoint and fault, so a killed game leaves it readable.
// A round that overruns its time (RoundWatchdog) is written into the recording as a fault.
// A replay never runs the bot: its taps are in the recording. What it cannot reproduce:
// answers of a real ads server (--ads-server) and anything read outside the runtime.
// Does not do: record the debug overlay's own keyboard, or sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"

namespace game {

struct PaidRound;
class RoundTrace;

struct RecordingHeader {
  std::uint32_t seed = 1;
  std::vector<std::string> flags;  // the command line, for people reading the file
  bool autoplay = false;           // the bot played (a placeholder object keeps ids aligned)
  bool autoCloseAds = false;       // adverts closed themselves
  bool debug = false;              // debug runtime (overlay, debug log)
  int width = 540, height = 960;   // render output size at the start (set by Start)
  std::int64_t clockStartTicks = 0, clockOffsetSeconds = 0;  // of the session's RunClock
};

// The wall clock of a session that is recorded: now, running with the runtime's real time.
[[nodiscard]] std::unique_ptr<engine::RunClock> MakeRecordingClock();

// The checkpoint of a paid round: FNV-1a 64 of the stored player record and the result
// (won, coins, payout, doubled, the frame it was paid in, and `trace`, a hash of the
// frames at which its shells and coins came and went: a round that was played differently
// has not matched just because its totals agree).
[[nodiscard]] std::string RoundCheckpoint(const PaidRound& round, std::uint64_t trace);

class SessionRecorder {
 public:
  // Opens `path` and writes the header with the current runtime's preference store, render
  // size and clock (a RunClock). Null, with `error` set, when the file cannot be written.
  static std::unique_ptr<SessionRecorder> Start(const std::filesystem::path& path, RecordingHeader header,
                                                std::string& error);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Writes the last line (frames recorded) and closes; also done by the destructor.
  void Finish();
  // A fault of the session, written and flushed at once so the recording survives it.
  void NoteFault(const std::string& text);

  [[nodiscard]] int Checkpoints() const { return checkpoints; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path; }

  // Called by the runtime hook at the end of every frame.
  void OnFrameEnd();

 private:
  SessionRecorder() = default;
  void Line(const std::string& json);

  std::filesystem::path path;
  std::ofstream out;
  bool finished = false;
  int checkpoints = 0;
  long long lastFrame = 0;
  float lastDelta = -1.0f;
  double lastRealtime = 0.0, lastRealDelta = -1.0;
  int width = 0, height = 0;
  std::uint64_t roundToken = 0, focusToken = 0, faultToken = 0;
  std::unique_ptr<RoundTrace> trace;
};

struct ReplayOptions {
  bool window = false;  // watch it in a window at the recorded pace
};

struct ReplayResult {
  bool readable = false;  // the file was a recording
  bool matches = false;
  int rounds = 0;         // checkpoints compared equal
  int divergedRound = 0;  // the first round whose checkpoint differs or is missing; 0: none
  long long frames = 0;   // the last frame the recording covers
  std::string message;    // "replay matches (5 rounds)" or what differs
};

// Plays a recording back (in its own runtime) and compares its checkpoints.
[[nodiscard]] ReplayResult ReplaySession(const std::filesystem::path& file, const ReplayOptions& options);
// Reads a recording without playing it: `readable` and `frames`, or the message saying why
// it is refused (the same one ReplaySession gives).
[[nodiscard]] ReplayResult CheckRecording(const std::filesystem::path& file);

}  // namespace game
