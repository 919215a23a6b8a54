#!/usr/bin/env bash
# Draws the main window (with a Vietnamese report), the About box, the splash
# window, the job dialogs, the converter's window and its message of a document the
# desktop opens nothing for into PNG files, without a display.
# Usage: screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_screenshot" "$out"
# The converter's window.
ninja -C "$build" scrivona_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/scrivona_screenshot" "$out"
ls "$out"/*.png
