/*
 * Plays simulated players in forked child processes and gathers their rounds into a report, CSV
 * files and a gnuplot picture. RunSimulate reads the options and calls RunPlayers, which keeps up
 * to `jobs` children going; each runs RunChild and writes text lines into its own pipe. The parent
 * polls the pipes, and Drain turns the lines into entries of a map keyed by player number, so
 * results come out in player order whichever child ends first. Types are registered before the
 * forks so that the children inherit them.
 */
#include "app/simulate.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/flow/register_all.h"
#include "game/flow/simulation.h"
#include "game/progress/configs.h"

// POSIX leaves this declaration to the program; Plot hands it on so that gnuplot gets the same
// environment.
extern char** environ;

namespace app {
namespace {

struct Options {
  int players = 10;
  double minutes = 60.0;
  std::uint32_t seed = 1;
  int jobs = 0;
  std::string strategy = "best-value";
  std::string out;
  std::string plot;
  bool quiet = false;
};

// Writes all of `text` to `fd`, retrying on interruptions.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the text: if 4096 of 10000 bytes went out, the next turn sends
    // the other 5904.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The child's side: plays one player and reports on `fd`, a line each:
// "p <minutes>" progress, "r <csv row>" a round, "m <minutes>" the end.
[[noreturn]] void RunChild(int fd, const Options& o, game::SpendingStrategy strategy, int player) {
  // Exit code 2 means the game threw and 3 that the results could not be sent; the parent counts a
  // player as failed on anything but 0.
  int code = 0;
  try {
    game::SimulationOptions so;
    so.player = player;
    so.seed = o.seed;
    so.minutes = o.minutes;
    so.strategy = strategy;
    so.onProgress = [fd](double minutes) { WriteAll(fd, "p " + std::to_string(minutes) + "\n"); };
    game::SimulatedPlayer p = game::SimulatePlayer(so);
    std::string text;
    for (const game::SimulatedRound& r : p.rounds) text += "r " + game::RoundCsvRow(r) + "\n";
    // This line goes last, so its arrival tells the parent that the round lines before it came
    // through.
    text += "m " + std::to_string(p.minutes) + "\n";
    if (!WriteAll(fd, text)) code = 3;
  } catch (const std::exception& e) {
    WriteAll(fd, std::string("x ") + e.what() + "\n");
    code = 2;
  }
  ::close(fd);
  // _exit skips the exit handlers and static destructors copied from the parent, and with them the
  // flushing of stdio, so that is done by hand.
  std::fflush(nullptr);
  ::_exit(code);
}

// The parent's view of one running child. `buffer` holds the start of a line whose end has not
// arrived yet, and `ended` turns true only with the "m" line.
struct Child {
  pid_t pid = -1;
  int fd = -1;
  int player = 0;
  std::string buffer;
  double progress = 0.0;
  bool ended = false;
  std::string error;
};

// Draws on stderr, which leaves stdout to the report. The last shown values start at -1 so that
// the first call prints even at 0%.
class ProgressBar {
 public:
  ProgressBar(double total, bool quiet) : total(total), quiet(quiet), tty(::isatty(STDERR_FILENO) != 0) {}
  void Show(double done, int finished, int players) {
    if (quiet) return;
    int percent = total > 0 ? static_cast<int>(std::min(100.0, 100.0 * done / total)) : 100;
    if (!tty) {  // a log file gets a line every tenth
      // 37% and 39% both give 3, so only the first of them prints a line.
      if (percent / 10 == lastTenth) return;
      lastTenth = percent / 10;
      std::fprintf(stderr, "simulate: %d%% (%d of %d players done)\n", percent, finished, players);
      return;
    }
    if (percent == lastPercent && finished == lastFinished) return;
    lastPercent = percent;
    lastFinished = finished;
    constexpr int kWidth = 40;
    // 37% gives 37 * 40 / 100 = 14 filled cells and 26 dots.
    int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%  %d/%d players", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), percent, finished, players);
    std::fflush(stderr);
  }
  void End() {
    if (!quiet && tty) std::fprintf(stderr, "\n");
  }

 private:
  double total;
  bool quiet, tty;
  int lastPercent = -1, lastFinished = -1, lastTenth = -1;
};

// Reads what a child wrote; false once it closed its end.
bool Drain(Child& c, std::map<int, game::SimulatedPlayer>& players) {
  char buf[65536];
  ssize_t n = ::read(c.fd, buf, sizeof buf);
  // An interrupted read says nothing about the pipe, so the child counts as still open.
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  c.buffer.append(buf, static_cast<std::size_t>(n));
  std::size_t start = 0, nl;
  // A read can stop in the middle of a line: after "p 1.5", a newline and "r 3", only the first
  // line is handled and "r 3" waits in the buffer for the rest.
  while ((nl = c.buffer.find('\n', start)) != std::string::npos) {
    std::string line = c.buffer.substr(start, nl - start);
    start = nl + 1;
    if (line.size() < 2) continue;
    std::string body = line.substr(2);
    game::SimulatedPlayer& p = players[c.player];
    if (line[0] == 'p') {
      c.progress = std::atof(body.c_str());
    } else if (line[0] == 'r') {
      // A row that cannot be parsed is left out and marks the player as failed; the rows already
      // read stay.
      if (auto r = game::ParseRoundCsvRow(body)) p.rounds.push_back(std::move(*r));
      else c.error = "an unreadable round line";
    } else if (line[0] == 'm') {
      p.minutes = std::atof(body.c_str());
      c.progress = p.minutes;
      c.ended = true;
    } else if (line[0] == 'x') {
      c.error = body;
    }
  }
  c.buffer.erase(0, start);
  return true;
}

// Runs every player in child processes, at most `jobs` at a time.
bool RunPlayers(const Options& o, game::SpendingStrategy strategy, std::vector<game::SimulatedPlayer>& out) {
  std::map<int, game::SimulatedPlayer> players;
  std::vector<Child> running;
  int next = 0, finished = 0;
  bool ok = true;
  double doneMinutes = 0.0;
  ProgressBar bar(o.players * o.minutes, o.quiet);
  bar.Show(0.0, 0, o.players);
  std::fflush(nullptr);  // a child must not write out what the parent buffered
  while (next < o.players || !running.empty()) {
    while (next < o.players && static_cast<int>(running.size()) < o.jobs) {
      int fds[2];
      if (::pipe(fds) != 0) {
        std::cerr << "simulate: cannot make a pipe: " << std::strerror(errno) << "\n";
        return false;
      }
      pid_t pid = ::fork();
      if (pid < 0) {
        std::cerr << "simulate: cannot start a player process: " << std::strerror(errno) << "\n";
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
      }
      if (pid == 0) {
        ::close(fds[0]);
        // The fork copied the read ends of the other children's pipes, which this child has no use
        // for.
        for (const Child& c : running) ::close(c.fd);
        RunChild(fds[1], o, strategy, next);
      }
      ::close(fds[1]);
      // With the parent's write end closed, the child holds the only one, and children forked
      // later inherit none. The pipe therefore reports its end as soon as this child closes its
      // side.
      Child c;
      c.pid = pid;
      c.fd = fds[0];
      c.player = next;
      // The child sends back only rounds and minutes, so the parent fills in who the player is.
      players[next].player = next;
      players[next].seed = game::PlayerSeed(o.seed, next);
      players[next].strategy = strategy;
      running.push_back(std::move(c));
      ++next;
    }
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    // After a second without data the poll returns and the loop merely refreshes the bar.
    if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) {
      std::cerr << "simulate: poll failed: " << std::strerror(errno) << "\n";
      return false;
    }
    for (std::size_t i = 0; i < running.size();) {
      Child& c = running[i];
      bool open = true;
      // A hang-up can arrive while data is still unread. Drain reports the end only when a read
      // returns nothing, so the last lines are not lost.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) open = Drain(c, players);
      if (open) {
        ++i;
        continue;
      }
      ::close(c.fd);
      int status = 0;
      ::waitpid(c.pid, &status, 0);
      // All three signs must agree: the end line arrived, no error was noted and the process
      // exited normally with 0.
      bool good = c.ended && c.error.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!good) {
        ok = false;
        bar.End();
        std::cerr << "simulate: player " << c.player << " failed"
                  << (c.error.empty() ? std::string() : ": " + c.error) << "\n";
      }
      // A finished player counts with the full minutes, even after a failure, so that the bar can
      // reach 100%. With 10 players of 60 minutes, 3 finished and one at minute 30 make 210 of
      // 600, or 35%.
      doneMinutes += o.minutes;
      ++finished;
      // Both lists drop the same index, which keeps fds[i] paired with running[i]. `i` stays put
      // because the next child slides into this place.
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    double live = 0.0;
    for (const Child& c : running) live += std::min(c.progress, o.minutes);
    bar.Show(doneMinutes + live, finished, o.players);
  }
  bar.End();
  // A failed player's entry is passed on too, with whatever rounds arrived.
  for (auto& [index, p] : players) out.push_back(std::move(p));
  return ok;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing before the check brings out errors that appear only when the buffer is flushed, such
  // as a full disk.
  f.close();
  if (!f) {
    std::cerr << "simulate: cannot write " << path << "\n";
    return false;
  }
  return true;
}

// A path inside a single-quoted gnuplot string.
std::string GnuplotQuoted(const std::string& s) {
  // Inside single quotes gnuplot takes backslashes literally and reads a doubled quote as one, so
  // it's becomes 'it''s'.
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

// Balance, level and weapon over play time, a line per player, in three panels.
bool Plot(const std::vector<game::SimulatedPlayer>& players, const std::filesystem::path& png,
          const std::filesystem::path& workDir) {
  std::string pngText = std::filesystem::absolute(png).string();
  if (pngText.find_first_of("\n\r") != std::string::npos) {
    std::cerr << "simulate: the plot file name has a line break\n";
    return false;
  }
  std::map<std::string, int> weaponIndex;
  std::string tics;
  int i = 0;
  for (const game::WeaponConfig& w : game::Arsenal::GetAll()) {
    std::string name(game::TypeWeaponName(w.Type));
    weaponIndex[name] = i;
    // Builds the axis labels: two weapons A and B give 'A' 0, 'B' 1. After the loop `i` is the
    // number of weapons and serves as the top of the axis.
    tics += (i ? ", " : "") + GnuplotQuoted(name) + " " + std::to_string(i);
    ++i;
  }
  // Blocks of rows per player, two blank lines apart, for gnuplot's `index`.
  std::string data = "# minute balance level weapon\n";
  for (const game::SimulatedPlayer& p : players) {
    std::string weapon = "Pistol";
    data += "0 0 0 " + std::to_string(weaponIndex[weapon]) + "\n";
    for (const game::SimulatedRound& r : p.rounds) {
      // Starts from the weapon used in the round, then lets a purchase replace it, so the curve
      // steps up at the round after which the weapon was bought. The prefix "weapon:" is 7
      // characters long.
      weapon = std::string(game::TypeWeaponName(r.weapon));
      for (const std::string& item : r.purchases)
        if (item.rfind("weapon:", 0) == 0) weapon = item.substr(7);
      // A won round counts as reaching the next level: level 4 is drawn as 5 when won and as 4
      // when lost.
      data += std::to_string(r.minute) + " " + std::to_string(r.balance) + " " +
              std::to_string(r.level + (r.won ? 1 : 0)) + " " + std::to_string(weaponIndex[weapon]) + "\n";
    }
    data += "\n\n";
  }
  std::filesystem::path dataPath = workDir / "plot.dat";
  std::filesystem::path scriptPath = workDir / "plot.gp";
  // The last block's index: 10 players give 9. The max keeps the unsigned subtraction from
  // wrapping when there are no players.
  std::string last = std::to_string(std::max<std::size_t>(players.size(), 1) - 1);
  std::string d = GnuplotQuoted(std::filesystem::absolute(dataPath).string());
  // The balance is drawn as $2+1 because a logarithmic axis has no place for 0. `index i` selects
  // one player's block.
  std::string script =
      "set terminal pngcairo size 1200,1400 font ',10'\n"
      "set output " + GnuplotQuoted(pngText) + "\n"
      "set multiplot layout 3,1 title 'Pinata Pop balance: " + std::to_string(players.size()) + " players, strategy " +
      std::string(players.empty() ? "none" : game::SpendingStrategyName(players.front().strategy)) + "'\n"
      "set grid\nset key off\nset xlabel 'minutes of play'\n"
      "set ylabel 'balance (coins)'\nset logscale y\n"
      "plot for [i=0:" + last + "] " + d + " index i using 1:($2+1) with steps lw 1\n"
      "unset logscale y\nset ylabel 'level reached'\n"
      "plot for [i=0:" + last + "] " + d + " index i using 1:3 with steps lw 1\n"
      "set ylabel 'weapon'\nset ytics (" + tics + ")\nset yrange [-0.5:" + std::to_string(i) + "]\n"
      "plot for [i=0:" + last + "] " + d + " index i using 1:4 with steps lw 1\n"
      "unset multiplot\n";
  if (!WriteFile(dataPath, data) || !WriteFile(scriptPath, script)) return false;
  // Needs a named string, since argv takes a pointer to writable characters that must live through
  // the spawn.
  std::string scriptArg = scriptPath.string();
  char* argv[] = {const_cast<char*>("gnuplot"), scriptArg.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
    std::cerr << "simulate: gnuplot cannot be started (scripts/deps.sh installs it)\n";
    return false;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "simulate: gnuplot failed on " << scriptPath << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunSimulate(int argc, char** argv) {
  CLI::App cli{"Balance simulator: plays simulated players on the real game, headless, and reports the economy."};
  cli.name("pinata-pop simulate");
  Options o;
  cli.add_option("--players", o.players, "Simulated players")->check(CLI::Range(1, 100000));
  cli.add_option("--minutes", o.minutes, "Minutes of play for each player (game time)")->check(CLI::Range(0.1, 100000.0));
  cli.add_option("--seed", o.seed, "Seed of the run; each player's seed derives from it");
  cli.add_option("--jobs", o.jobs, "Players played at once, one process each (0: every core)")->check(CLI::Range(0, 4096));
  cli.add_option("--strategy", o.strategy, "How players spend: none, cheapest, best-value, save-for-next-weapon")
      ->check(CLI::IsMember({"none", "cheapest", "best-value", "save-for-next-weapon"}));
  cli.add_option("--out", o.out, "Folder for rounds.csv and summary.csv");
  cli.add_option("--plot", o.plot, "PNG file: balance, level and weapon over play time (drawn with gnuplot)");
  cli.add_flag("--quiet", o.quiet, "No progress bar");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help arrives here as well; exit prints the text and returns 0 for it, and an error code
    // for bad arguments.
    return cli.exit(e);
  }
  // hardware_concurrency may return 0 when the count is unknown. RunPlayers needs at least 1, as
  // with 0 it would start nobody and never leave its loop.
  if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The optional is dereferenced unchecked, so every name in the list above must also be known to
  // ParseSpendingStrategy.
  game::SpendingStrategy strategy = *game::ParseSpendingStrategy(o.strategy);

  std::filesystem::path outDir = o.out;
  std::error_code ec;
  // Done before any player starts, so that a bad folder shows up at once and not after a long run.
  if (!o.out.empty()) {
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
      std::cerr << "simulate: cannot create " << outDir << ": " << ec.message() << "\n";
      return 1;
    }
  }

  game::RegisterAllTypes();
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::vector<game::SimulatedPlayer> players;
  bool ok = RunPlayers(o, strategy, players);

  engine::Runtime rt;  // the balance assets, for the report's weapon table
  std::cout << game::FormatReport(players) << std::flush;
  if (!o.out.empty()) {
    // The call stands before `&& ok` so that the file is written even when a player failed
    // earlier.
    ok = WriteFile(outDir / "rounds.csv", game::RoundsCsv(players)) && ok;
    ok = WriteFile(outDir / "summary.csv", game::SummaryCsv(players)) && ok;
  }
  if (!o.plot.empty()) {
    // The plot's data and script files go to the output folder, or beside the PNG without one. A
    // bare "plot.png" has an empty parent path, which becomes ".".
    std::filesystem::path work = o.out.empty() ? std::filesystem::path(o.plot).parent_path() : outDir;
    if (work.empty()) work = ".";
    ok = Plot(players, o.plot, work) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace app
