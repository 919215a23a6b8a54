#!/usr/bin/env bash
# Draws the network diagram of the sample horizontal network (or of the data file
# given) into PNG files, without a display.
# Usage: network_diagram_screenshot.sh [build-dir] [out-dir] [data-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_network_diagram_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_network_diagram_screenshot" "$out" ${3:+"$3"}
ls "$out"/network_diagram*.png
