#!/usr/bin/env python3
"""Fails on an include that runs upward through the layers.

The layers are the libraries that CMakeLists.txt declares with pinata_module, lowest first:
a file under src/<dir> may include headers of its own folder and of the folders its library
names in DEPS (and theirs, transitively). Also checked:
  - a library names in DEPS only libraries declared before it (so layers stay an order);
  - third-party headers are included only under src/engine (src/app may include the
    command-line library, being main());
  - the arena includes no screen header but the HUD it reports to.
Run by CTest (layers_check) and so by ./test.sh. Usage: check_layers.py [repo root]
"""
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)

# Screen headers the arena may include: the HUD it reports ammunition and coins to.
ARENA_SCREEN_HEADERS = {"game/screens/ui_level.h"}
THIRD_PARTY = re.compile(r"^(SDL|box2d/|sqlite3|curl/|nlohmann/|imgui|fontconfig/|CLI/|gtest/|gmock/|benchmark/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def modules():
    text = (ROOT / "CMakeLists.txt").read_text()
    found = []  # (name, dir, deps) in declaration order
    for m in re.finditer(r"pinata_module\((\w+)\s+([\w/]+)([^)]*)\)", text):
        name, folder, rest = m.group(1), m.group(2), m.group(3)
        deps = []
        dm = re.search(r"DEPS((?:\s+\w+)+?)(?:\s+PUBLIC_LIBS|\s*$)", rest)
        if dm:
            deps = dm.group(1).split()
        found.append((name, folder, deps))
    groups = {}  # interface libraries that stand for several modules (e.g. engine)
    for m in re.finditer(r"add_library\((\w+) INTERFACE\)\s*\ntarget_link_libraries\(\1 INTERFACE([^)]*)\)", text):
        groups[m.group(1)] = m.group(2).split()
    return found, groups


def main():
    found, groups = modules()
    errors = []
    by_name = {name: (folder, deps) for name, folder, deps in found}
    order = [name for name, _, _ in found]

    def expand(names):
        out = []
        for n in names:
            out.extend(expand(groups[n]) if n in groups else [n])
        return out

    for i, (name, folder, deps) in enumerate(found):
        for d in expand(deps):
            if d not in by_name:
                continue  # not one of ours (third-party targets are named in PUBLIC_LIBS)
            if order.index(d) >= i:
                errors.append(f"CMakeLists.txt: {name} ({folder}) depends on {d}, which is not a lower layer")

    allowed = {}
    for name, folder, deps in found:
        seen, stack = set(), [name]
        while stack:
            n = stack.pop()
            if n in seen or n not in by_name:
                continue
            seen.add(n)
            stack.extend(expand(by_name[n][1]))
        allowed[folder] = {by_name[n][0] for n in seen}

    folders = sorted(allowed, key=len, reverse=True)  # the deepest folder owns a file

    def owner(rel):
        for f in folders:
            if rel == f or rel.startswith(f + "/"):
                return f
        return None

    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(ROOT / "src").as_posix()
        here = owner(rel)
        top = rel.split("/")[0]
        for kind, inc in INCLUDE.findall(path.read_text(errors="replace")):
            if kind == "<":
                if THIRD_PARTY.match(inc) and top != "engine" and not (top == "app" and inc.startswith("CLI/")):
                    errors.append(f"src/{rel}: includes the third-party header <{inc}>; only src/engine may")
                continue
            target = owner(inc)
            if target is None or here is None:
                continue  # app, or a header outside the libraries
            if target not in allowed[here]:
                errors.append(f"src/{rel}: includes \"{inc}\" from {target}, a layer {here} does not build on")
            if here.startswith("game/arena") and inc.startswith("game/screens/") and inc not in ARENA_SCREEN_HEADERS:
                errors.append(f"src/{rel}: the arena includes the screen header \"{inc}\"; only the HUD is allowed")

    for e in errors:
        print(e)
    if errors:
        print(f"check_layers: {len(errors)} upward include(s) or layer fault(s)")
        return 1
    print(f"check_layers: {sum(1 for _ in (ROOT / 'src').rglob('*.[hc]*'))} files follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
