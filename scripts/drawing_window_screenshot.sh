#!/usr/bin/env bash
# Opens the drawing window over a network-sized drawing and grabs PNG files of it
# (zoomed to extents, a command under way, zoomed in, a Move left midway, a Move
# with the middle button pressed, a layer frozen and thawed in the layer editor, the
# menus, the option palette with its caption and the snap dialog beside the
# drawing), without a display.
# Usage: drawing_window_screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_drawing_window_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_drawing_window_screenshot" "$out"
ls "$out"/drawing_window*.png
