// Fuzz entry: arbitrary bytes as a recording file given to --replay. It is read and checked;
// one that is accepted and short is also played back. Bad content must end as a refusal
// with a message (or a replay that reports what differs), never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/flow/session_recording.h"

namespace {

// Played back only when short: a long replay is slow, not wrong.
constexpr long long kMaxReplayedFrames = 120;

const std::filesystem::path& File() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pinata-fuzz-recording-" + std::to_string(::getpid()) + ".rec");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(File(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  game::ReplayResult checked = game::CheckRecording(File());
  if (checked.readable && checked.frames <= kMaxReplayedFrames) (void)game::ReplaySession(File(), {});
  std::filesystem::remove(File());
  return 0;
}
