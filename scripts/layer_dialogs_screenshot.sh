#!/usr/bin/env bash
# Draws the layer table editor, the layer and line-type choosers and the entity
# properties dialog into PNG files, without a display.
# Usage: layer_dialogs_screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_layer_dialogs_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_layer_dialogs_screenshot" "$out"
ls "$out"/layer-*.png "$out"/linetype-*.png "$out"/object-info-*.png
