// The command line's side of `--record FILE` and `--replay FILE` (game/flow/session_recording.h
// does the work).
//   auto recorder = app::StartRecording(file, argc, argv, header);   // before the scene loads
//   return app::RunReplay(file, window);                              // prints, exit code
// Does not do: choose the host or build the session; main does.
#pragma once

#include <memory>
#include <string>

#include "game/flow/session_recording.h"

namespace app {

// Null (reason printed) when the file cannot be written.
std::unique_ptr<game::SessionRecorder> StartRecording(const std::string& file, int argc, char** argv,
                                                      game::RecordingHeader header);

// Plays the recording back and prints the outcome: "replay matches" (exit 0) or the first
// round that differs (exit 1); 2 when the file is not a readable recording.
int RunReplay(const std::string& file, bool window);

}  // namespace app
