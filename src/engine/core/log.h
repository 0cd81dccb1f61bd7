// The engine log: plain text lines with a level, to stderr and to any attached sink.
//   engine::Log::Warning("Player: unreadable record, starting fresh");
// Modules put their own prefix in the text; the log adds none. Secrets never go here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
  static void Info(std::string_view m) { Write(LogLevel::Info, m); }
  static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
  static void Error(std::string_view m) { Write(LogLevel::Error, m); }

  // Lines below this level are not printed to stderr (sinks still see every line).
  static void SetConsoleLevel(LogLevel level);
  [[nodiscard]] static LogLevel ConsoleLevel();
  // Whether a line of `level` would reach stderr or a sink: lines built on hot paths
  // (a debug line per shot) are only put together when someone reads them.
  [[nodiscard]] static bool Wants(LogLevel level);

  using Sink = std::function<void(LogLevel, std::string_view)>;
  // Returns a token for RemoveSink. Sinks run on the calling thread, under the log's lock.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
};

// Collects every line written while it lives; tests read `Lines()`.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  struct Line {
    LogLevel level;
    std::string text;
  };
  [[nodiscard]] std::vector<Line> Lines() const;
  // True when some line contains `fragment`.
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  [[nodiscard]] int Count(std::string_view fragment) const;
  void Clear();

 private:
  int token = 0;
  struct State;
  State* state;
};

}  // namespace engine
