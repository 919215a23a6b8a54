#!/usr/bin/env bash
# Draws the horizontal network editor with a real network (angles, known points
# with the cell editor open, accuracy values, refused cells and their messages: a
# decimal comma, a network name pasted on two lines; the text view) into PNG
# files, without a display. Usage: editor_screenshot.sh [build-dir] [out-dir] [network-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
network=${3:-$root/shell/tests/fixtures/plan_network.dat}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_editor_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_editor_screenshot" "$network" "$out"
ls "$out"/editor-*.png
