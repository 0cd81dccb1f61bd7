#!/usr/bin/env bash
# Installs the build into a temporary prefix, copies the installed tree to another place
# (so the compiled-in install prefix is wrong too) and plays one headless round from the
# copy, checking that the assets came from the installed tree. Also validates the desktop
# entry and the metadata where the validators are installed.
#   tests/install/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
cp -a "$tmp/prefix" "$tmp/moved"
rm -rf "$tmp/prefix"
mkdir -p "$tmp/empty"
root="$tmp/moved"

for f in bin/pinata-pop share/pinata-pop/scenes/game.json share/applications/pinata-pop.desktop \
  share/icons/hicolor/256x256/apps/pinata-pop.png share/icons/hicolor/scalable/apps/pinata-pop.svg \
  share/metainfo/io.github.pinatapop.PinataPop.metainfo.xml; do
  [ -e "$root/$f" ] || { echo "install_test: $f was not installed"; exit 1; }
done

# Other installs of the game on this machine must not be picked up.
export XDG_DATA_DIRS="$tmp/empty"
out=$("$root/bin/pinata-pop" --headless --rounds 1 --seed 1 --debug --data-dir "$tmp/data" 2>&1)
grep -q "Assets: $root/share/pinata-pop" <<<"$out" || {
  echo "$out" | head -20
  echo "install_test: the installed game did not use its installed assets"; exit 1
}
grep -q "^round 1: " <<<"$out" || { echo "$out" | tail -20; echo "install_test: no round was played"; exit 1; }

# A folder that holds no assets is a clear error naming where it looked, and a failure.
if err=$("$root/bin/pinata-pop" --headless --rounds 1 --assets-dir "$tmp/empty" 2>&1); then
  echo "install_test: a missing assets folder was accepted"; exit 1
fi
grep -q "looked in: $tmp/empty" <<<"$err" || { echo "$err"; echo "install_test: unclear error"; exit 1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/pinata-pop.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/share/metainfo/io.github.pinatapop.PinataPop.metainfo.xml"
fi
echo "install_test: installed game played a round from $root"
