#!/usr/bin/env bash
# Brings resources/kelvora_ja.ts up to date with the tr() texts of ui/: new texts arrive
# as unfinished entries to translate, texts no longer in the sources are dropped. The test
# Translations.EveryTrTextInTheSourcesHasAFinishedJapaneseTranslation fails until every
# entry has a finished translation.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
cd "$here"
"$lupdate" -no-obsolete -locations none -I . ui -ts resources/kelvora_ja.ts
