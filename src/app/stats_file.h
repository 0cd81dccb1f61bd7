// `--stats FILE`: one CSV row per frame with where its CPU time went and how many heap
// allocations it made, so anyone can measure the real game (the benchmarks stay the judges).
//   if (!app::StartStatsFile("frames.csv")) return 1;
// Columns: frame, update_ms, physics_ms, box2d_ms (inside physics), ui_ms, draw_ms,
// total_ms (thread CPU time), allocations (malloc, calloc, realloc and new).
#pragma once

#include <string>

namespace app {

// Opens the file and turns the statistics on for the current runtime; false (printed)
// when the file cannot be written. The file is flushed and closed at exit.
bool StartStatsFile(const std::string& path);

}  // namespace app
