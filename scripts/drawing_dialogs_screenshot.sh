#!/usr/bin/env bash
# Draws the drawing window's command dialogs into PNG files, without a display.
# Usage: drawing_dialogs_screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots/drawing-dialogs}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_dialogs_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_dialogs_screenshot" "$out"
ls "$out"/*.png
