#!/usr/bin/env python3
"""Prints the table of performance goals: each figure as measured by the benchmarks in
bench/ (their JSON results under BUILD_DIR/bench-results), the game's peak memory in a
headless and in a window 20-round session, and, when asked, a clean ./test.sh on two cores. Figures that
miss their goal are marked; figures that could not be measured say so.

    bench/summary.py BUILD_DIR [--build-time]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def load(build, name):
    path = os.path.join(build, "bench-results", name + ".json")
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def counter(build, name, bench, key):
    """The median over repetitions when there are several, else the single run."""
    # The benchmark's own name: "BM_X/iterations:5" is BM_X, "BM_XDrawn" is not.
    runs = [b for b in load(build, name) if b.get("run_name", b.get("name", "")).split("/")[0] == bench]
    if not runs:
        return None
    medians = [b for b in runs if b.get("aggregate_name") == "median"]
    pick = medians[0] if medians else runs[0]
    value = pick.get(key)
    return float(value) if value is not None else None


def peak_headless_mb(build):
    exe = os.path.join(build, "pinata-pop")
    if not os.path.exists(exe):
        return None
    data = tempfile.mkdtemp(prefix="pinata-bench-")
    try:
        p = subprocess.Popen([exe, "--headless", "--rounds", "20", "--seed", "1", "--data-dir", data],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(p.pid, 0)
        return usage.ru_maxrss / 1024.0
    finally:
        shutil.rmtree(data, ignore_errors=True)


def peak_window_game_mb(build):
    """The game itself in a window, as a player starts it (splash, content check, desktop
    stand-ins), the bot playing 20 rounds; under Xvfb when there is no display. The game's
    own peak: a small wrapper reads its resource usage, so the X server is not counted."""
    exe = os.path.join(build, "pinata-pop")
    if not os.path.exists(exe):
        return None
    run = [] if os.environ.get("DISPLAY") else ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
    if run and not shutil.which("xvfb-run"):
        return None
    data = tempfile.mkdtemp(prefix="pinata-bench-")
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    probe = ("import os,subprocess,sys;p=subprocess.Popen(sys.argv[1:],stdout=subprocess.DEVNULL,"
             "stderr=subprocess.DEVNULL);_,_,u=os.wait4(p.pid,0);print(u.ru_maxrss)")
    cmd = [sys.executable, "-c", probe, exe, "--autoplay", "--rounds", "20", "--seed", "1", "--data-dir", data]
    try:
        out = subprocess.run(run + cmd, env=env, capture_output=True, text=True, timeout=1800)
        return int(out.stdout.strip().splitlines()[-1]) / 1024.0
    except (OSError, ValueError, IndexError, subprocess.SubprocessError):
        return None
    finally:
        shutil.rmtree(data, ignore_errors=True)


def clean_test(root):
    """A clean build and every test on two cores, in a fresh build folder (clean_test_time.py)."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import clean_test_time
    try:
        r = clean_test_time.measure(root)
    except OSError:
        return None
    return r if r["ok"] else None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    c = lambda name, bench, key: counter(build, name, bench, key)  # noqa: E731

    # (figure, value, unit, goal text, passes(value))
    # No frame of a repeated level measured means nothing was measured, not zero allocations.
    repeat_frames = c("game_bench", "BM_PlayAllocations", "repeat_play_frames")
    rows = [
        ("heap allocations in a frame of play, rounds of a level played before (most in one frame)",
         c("game_bench", "BM_PlayAllocations", "repeat_play_max_allocs") if repeat_frames else None,
         "", "0", lambda v: v == 0),
        ("  frames of play measured in those rounds (three sessions, seeds 7, 1, 3)", repeat_frames, "", "report", None),
        ("  frames of play that allocate, rounds 3-20 (share)",
         c("game_bench", "BM_PlayAllocations", "play_allocating_share_r3_20"), "", "report", None),
        ("whole level-0 round from a fresh session, times real time",
         c("round_bench", "BM_WholeRoundLevel0", "times_real_time"), "x", ">= 1000", lambda v: v >= 1000),
        ("level-0 round in a warm session, times real time (CPU)",
         c("round_bench", "BM_SteadyRoundLevel0", "times_real_time"), "x", ">= 1000", lambda v: v >= 1000),
        ("instantiate+destroy / pool pop+push of the game's coin",
         c("pool_bench", "BM_GameCoinRatio", "instantiate/pool"), "x", ">= 50", lambda v: v >= 50),
        ("frame popping 100 coins / median frame with 100 live",
         c("round_bench", "BM_BurstFrame100Coins", "burst_per_median"), "x", "<= 1.5", lambda v: v <= 1.5),
        ("frames over 16.7 ms CPU in a 20-round window session, after the first",
         c("window_bench", "BM_WindowSession20Rounds", "frames_over_16_7ms"), "", "0", lambda v: v == 0),
        ("frame CPU / Box2D's own step, same round",
         c("round_bench", "BM_SteadyRoundLevel0", "frame_per_box2d"), "x", "<= 2", lambda v: v <= 2),
        # The same with every frame's draw calls built, as a window pays before its pixels.
        ("  fresh-session round, times real time, frames drawn",
         c("round_bench", "BM_WholeRoundLevel0Drawn", "times_real_time"), "x", "report", None),
        ("  warm-session round, times real time (CPU), frames drawn",
         c("round_bench", "BM_SteadyRoundLevel0Drawn", "times_real_time"), "x", "report", None),
        ("  frame CPU / Box2D's own step, frames drawn",
         c("round_bench", "BM_SteadyRoundLevel0Drawn", "frame_per_box2d"), "x", "report", None),
        ("CPU of an idle menu window under Xvfb",
         c("window_bench", "BM_IdleMenuWindow", "cpu_percent_of_core"), "% of a core", "<= 15", lambda v: v <= 15),
        ("peak memory, window session of 20 rounds",
         c("window_bench", "BM_WindowSession20Rounds", "peak_mb"), " MB", "<= 128", lambda v: v <= 128),
        ("  the game itself in a window, 20 rounds (pinata-pop --autoplay)", peak_window_game_mb(build), " MB",
         "<= 128", lambda v: v <= 128),
        ("peak memory, headless session of 20 rounds", peak_headless_mb(build), " MB", "<= 64", lambda v: v <= 64),
    ]
    clean = clean_test(root) if "--build-time" in sys.argv else None
    rows.append(("clean ./test.sh on two cores (taskset -c 0,1, fresh build folder)",
                 clean["wall_s"] / 60.0 if clean else None, " min", "<= 6", lambda v: v <= 6))
    if clean:
        rows.append(("  its CPU time, user + system",
                     (clean["user_s"] + clean["sys_s"]) / 60.0, " min", "report", None))

    width = max(len(r[0]) for r in rows)
    print()
    print(f"{'figure':<{width}}  {'measured':>16}  {'goal':>10}  ")
    print("-" * (width + 34))
    missed = 0
    for name, value, unit, goal, ok in rows:
        if value is None:
            shown, mark = "not measured", "?"
            if name.startswith("clean"):
                shown = "bench/run.sh --build-time"
        else:
            shown = f"{value:.3g}{unit}" if abs(value) < 1000 else f"{value:.0f}{unit}"
            mark = "" if ok is None else ("ok" if ok(value) else "MISSED")
            missed += mark == "MISSED"
        print(f"{name:<{width}}  {shown:>16}  {goal:>10}  {mark}")
    print()
    if clean:
        print(f"clean ./test.sh: wall {clean['wall_s']} s, user {clean['user_s']} s, system {clean['sys_s']} s, "
              f"load average {clean['load_before']:.1f} before, {clean['load_after']:.1f} after")
    print(f"{missed} goal(s) missed" if missed else "every measured goal met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
