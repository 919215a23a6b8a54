#!/usr/bin/env bash
# Draws what the shell shows in the drawing window (a deformation chart, the network
# diagram of the sample network, the option palette) into PNG files, without a display.
# Usage: drawing_shown_screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_drawing_shown_screenshot qv_drawing_db_data >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_drawing_shown_screenshot" "$out"
ls "$out"/drawing_window_*.png
