/*
 * Connects the command line to session recording and replay: the arguments go into the recording's
 * header, a failed start is reported on stderr, and a replay's outcome is printed and turned into
 * the exit code.
 */
#include "app/record_replay.h"

#include <cstdio>
#include <iostream>

#include "engine/core/log.h"

namespace app {

std::unique_ptr<game::SessionRecorder> StartRecording(const std::string& file, int argc, char** argv,
                                                      game::RecordingHeader header) {
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i) header.flags.emplace_back(argv[i]);
  std::string error;
  auto recorder = game::SessionRecorder::Start(file, std::move(header), error);
  if (!recorder) std::cerr << "pinata-pop: " << error << "\n";
  return recorder;
}

int RunReplay(const std::string& file, bool window) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  game::ReplayOptions options;
  options.window = window;
  game::ReplayResult r = game::ReplaySession(file, options);
  if (r.readable) std::printf("replay: %d rounds compared\n", r.rounds);
  std::printf("%s\n", r.message.c_str());
  std::fflush(stdout);
  if (!r.readable) return 2;
  return r.matches ? 0 : 1;
}

}  // namespace app
