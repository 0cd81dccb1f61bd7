/*
 * Sends each log line to stderr and to the attached sinks, all guarded by one process-wide lock. A
 * capture is itself a sink: it registers on construction, copies lines into its own locked buffer,
 * and unregisters on destruction.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel consoleLevel = LogLevel::Info;
  std::map<int, Log::Sink> sinks;
  int nextToken = 1;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

// The console level filters stderr only. Sinks run in token order with the non-recursive mutex
// held, so a sink must not call back into Log.
void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (level >= s.consoleLevel) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  for (auto& [token, sink] : s.sinks) sink(level, message);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
  std::lock_guard lock(State().mutex);
  return State().consoleLevel;
}

bool Log::Wants(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return level >= s.consoleLevel || !s.sinks.empty();
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int token = s.nextToken++;
  s.sinks.emplace(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(token);
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

// The sink captures the state pointer rather than `this`; the text is copied because the view may
// not outlive the call.
LogCapture::LogCapture() : state(new State) {
  token = Log::AddSink([st = state](LogLevel level, std::string_view text) {
    std::lock_guard lock(st->mutex);
    st->lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // Removal must come first: it waits for the log's lock, so no sink call can still be using the
  // state when it is deleted.
  Log::RemoveSink(token);
  delete state;
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(state->mutex);
  return state->lines;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(state->mutex);
  int n = 0;
  for (auto& l : state->lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state->mutex);
  state->lines.clear();
}

}  // namespace engine
