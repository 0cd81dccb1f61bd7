#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

PINATA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libimgui-dev libcli11-dev fonts-wqy-microhei fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  openssl python3 librsvg2-common gnuplot-nox
  desktop-file-utils appstream dpkg-dev
)

# Scripts that need more (scripts/fuzz.sh: clang) name it in PINATA_EXTRA_PACKAGES.
read -r -a extra <<< "${PINATA_EXTRA_PACKAGES:-}"
PINATA_PACKAGES+=("${extra[@]}")

missing=()
for p in "${PINATA_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo"
  else
    echo "Cannot install packages (not root, no sudo). Run this, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
