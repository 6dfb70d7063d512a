#!/usr/bin/env bash
# Remakes resources/fonts/Yomogi-Regular.ttf, the window's handwriting font, and its
# licence resources/fonts/OFL.txt from the npm package @fontsource/yomogi.
#
# The package ships the font only as web-font slices (one file per unicode range);
# scripts/merge_font_subsets.py joins them into one TrueType font with every glyph. The
# version and the tarball's checksum are pinned, so the same font comes out every time.
# Needs npm (with the npm registry) and a python3 with fontTools and brotli (Debian:
# python3-fonttools python3-brotli).
# Usage: scripts/make-font.sh [output-folder]   (default: resources/fonts)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/resources/fonts}

package=@fontsource/yomogi
version=5.3.0
integrity=sha512-D35BWMd0BVhtYfpE7r1UfTNZHxaFVvLw4Rz2ym+yvEE7vlIfwtZEQFp4VFCvlcH+BwoAJD1mFH/r/XV7qDxeyg==

python=${PYTHON:-python3}
if ! "$python" -c 'import fontTools, brotli' 2>/dev/null; then
  # A python3 of its own earlier on PATH (pyenv, a virtual environment) lacks Debian's
  # modules; the system one has them.
  python=/usr/bin/python3
fi
if ! "$python" -c 'import fontTools, brotli' 2>/dev/null; then
  echo "make-font: no python3 with fontTools and brotli (apt-get install python3-fonttools python3-brotli)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "$package@$version" >/dev/null)
tarball=$(ls "$work"/*.tgz)
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
  echo "make-font: $package@$version does not have the pinned checksum" >&2
  echo "  expected $integrity" >&2
  echo "  got      $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work"

"$python" "$here/scripts/merge_font_subsets.py" "$work/package/files" "$work/Yomogi-Regular.ttf"

mkdir -p "$out"
cp "$work/Yomogi-Regular.ttf" "$out/Yomogi-Regular.ttf"
cp "$work/package/LICENSE" "$out/OFL.txt"
echo "make-font: wrote $out/Yomogi-Regular.ttf and $out/OFL.txt from $package@$version"
