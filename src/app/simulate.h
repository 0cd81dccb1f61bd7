// `pinata-pop simulate`: the balance simulator's command. Plays P simulated players (one
// process each, `--jobs` at a time), shows a progress bar, prints the balance report and
// writes the rounds and summary CSVs (`--out DIR`) and a gnuplot picture (`--plot FILE`).
//   pinata-pop simulate --players 20 --minutes 60 --strategy best-value --out sim --plot sim/plot.png
// The output does not depend on --jobs: players are seeded from --seed and their index,
// and every file is written in player order.
// Does not do: the playing itself (game/flow/simulation.h).
#pragma once

namespace app {

// `argv[0]` is "simulate". The process's exit code: 0, 1 on bad arguments or a failed
// player, plot or file.
int RunSimulate(int argc, char** argv);

}  // namespace app
