#!/usr/bin/env python3
"""A clean ./test.sh on two cores: a fresh build folder, `taskset -c 0,1`, wall time and the
CPU time (user + system) of everything it ran, with the load average before and after.

    bench/clean_test_time.py [--no-shield] [--keep]

The machine is shared, so while it runs, other build and test processes (compilers, linkers,
make/ninja/cmake/ctest, test and benchmark binaries) are kept off cores 0 and 1 and put back
on every core when it ends (--no-shield leaves them alone). Only processes allowed on every
core are moved, so none that was pinned on purpose. Prints one line of `key=value` pairs;
bench/summary.py --build-time reads it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

CORES = {0, 1}
TOOLS = re.compile(r"^(cc1plus|cc1|as|ld|ld\.bfd|ld\.gold|ld\.lld|mold|collect2|lto1|lto-wrapper|c\+\+|g\+\+|gcc|"
                   r"clang.*|make|gmake|ninja|cmake|ctest|cpack|python3|valgrind.*|Xvfb|xvfb-run|pinata-pop|"
                   r".*_tests|bench_.*|fuzz_.*)$")


class Shield:
    """Moves other processes' threads off CORES until stop(), then gives them every core back."""

    def __init__(self):
        self.all = os.sched_getaffinity(0) | CORES
        self.rest = self.all - CORES
        self.moved = set()
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def name_matches(self, pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                comm = f.read().strip()
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                arg0 = os.path.basename(f.read().split(b"\0")[0].decode(errors="replace"))
        except OSError:
            return False
        return bool(TOOLS.match(comm) or TOOLS.match(arg0))

    def sweep(self):
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            pid = int(entry)
            try:
                tids = [int(t) for t in os.listdir(f"/proc/{pid}/task")]
                if os.sched_getaffinity(pid) != self.all or not self.name_matches(pid):
                    continue
                for tid in tids:
                    os.sched_setaffinity(tid, self.rest)
                    self.moved.add(tid)
            except OSError:
                continue

    def run(self):
        while not self.done.is_set():
            self.sweep()
            self.done.wait(1.0)

    def start(self):
        if self.rest:
            self.thread.start()
        return self

    def stop(self):
        self.done.set()
        if self.thread.is_alive():
            self.thread.join()
        for tid in self.moved:
            try:
                if os.sched_getaffinity(tid) == self.rest:
                    os.sched_setaffinity(tid, self.all)
            except OSError:
                pass


def measure(root, shield=True, keep=False):
    build = tempfile.mkdtemp(prefix="pinata-clean-")
    guard = Shield().start() if shield else None
    try:
        env = dict(os.environ, BUILD_DIR=build)
        load_before = os.getloadavg()[0]
        start = time.monotonic()
        p = subprocess.Popen(["taskset", "-c", ",".join(map(str, sorted(CORES))), "./test.sh"], cwd=root, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
        return {"ok": int(os.waitstatus_to_exitcode(status) == 0), "wall_s": round(wall, 1),
                "user_s": round(usage.ru_utime, 1), "sys_s": round(usage.ru_stime, 1),
                "load_before": load_before, "load_after": os.getloadavg()[0], "build_dir": build if keep else ""}
    finally:
        if guard:
            guard.stop()
        if not keep:
            shutil.rmtree(build, ignore_errors=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    r = measure(root, shield="--no-shield" not in sys.argv, keep="--keep" in sys.argv)
    print(" ".join(f"{k}={v}" for k, v in r.items()))
    return 0 if r["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
