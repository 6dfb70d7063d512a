#!/usr/bin/env bash
# A system-wide install (prefix /usr) puts the module file and its data folder where the
# installed libobs itself searches for modules: the paths are read out of the library.
# Usage: check_system_install.sh <build-dir>
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

libobs=$(readlink -f "$(pkg-config --variable=libdir libobs)/libobs.so")
search=$(grep -ao '/usr/[^[:cntrl:]]*obs-plugins[^[:cntrl:]]*' "$libobs" | tr -s / | sort -u)
bin_dir=$(grep -v '%module%' <<<"$search" | grep -v '/share/' | head -1)
data_dir=$(grep '%module%' <<<"$search" | head -1)
data_dir=${data_dir/\%module\%/Kelvora}
echo "libobs searches: $bin_dir and $data_dir"

status=0
for file in "$bin_dir/Kelvora.so" "$data_dir/locale/en-US.ini"; do
  if [ ! -f "$stage$file" ]; then
    echo "missing after install: $file"
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "installed:"
  (cd "$stage" && find . -type f)
fi
exit $status
