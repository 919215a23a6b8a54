#!/usr/bin/env bash
# Draws the network diagram of the sample horizontal network (or of the data file
# given) into PNG files, and its page printed fitted from the extents into a PDF
# file (rendered to PNG too when poppler's rasteriser is there), without a display.
# Usage: network_diagram_screenshot.sh [build-dir] [out-dir] [data-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_network_diagram_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_network_diagram_screenshot" "$out" ${3:+"$3"}
if command -v pdftoppm >/dev/null; then
  pdftoppm -r 100 -png -singlefile "$out/network_diagram_page.pdf" "$out/network_diagram_page"
fi
ls "$out"/network_diagram*.png
