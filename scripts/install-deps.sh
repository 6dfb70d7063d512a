#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need, from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git ca-certificates
  libobs-dev
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  qtbase5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
  obs-studio obs-plugins
  libebur128-dev libsoundtouch-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth libx11-dev libgl1-mesa-dri libegl-mesa0 python3 python3-fonttools python3-brotli
  espeak-ng
  fonts-noto-cjk fonts-noto-color-emoji locales
  g++-mingw-w64-x86-64-posix googletest wine wine64
)

# Nothing to do when every package is there already: then neither root nor sudo is
# needed, so a user without sudo can have root run this once and build as themselves.
missing=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>&1 | grep -cv '^ii ' || true)
if [ "$missing" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: packages are missing and sudo is not installed; run as root: bash $0" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
