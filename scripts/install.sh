#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in (Release) and installs it for the
# current user, where OBS Studio looks for per-user plug-ins:
#   ${XDG_CONFIG_HOME:-~/.config}/obs-studio/plugins/Kelvora/bin/64bit/Kelvora.so
#   ${XDG_CONFIG_HOME:-~/.config}/obs-studio/plugins/Kelvora/data/
# Run it as yourself, not with sudo: the dependency step asks for sudo on its own, and
# the plug-in belongs in your own configuration folder.
# Usage: scripts/install.sh [build-dir]   (default: ./build-release)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-release}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
dest=$config_home/obs-studio/plugins/Kelvora

bash "$here/scripts/install-deps.sh"
# KELVORA_QT_MAJOR=AUTO: the window is built for the Qt that the installed OBS Studio
# links (Qt 5.15 for Debian 12's OBS 29), or Qt 6 without one.
configure_log=$(cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVORA_USER_INSTALL=ON \
  -DKELVORA_QT_MAJOR=AUTO -DKELVORA_TESTS=OFF -DKELVORA_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$dest")
grep -E "Zumari: UI built for Qt" <<<"$configure_log" || true
cmake --build "$build" -j"$(nproc)"
cmake --install "$build"
echo "Zumari installed in $dest; restart OBS Studio and add the filter \"Zumari\" to a microphone."
