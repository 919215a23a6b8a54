#!/usr/bin/env bash
# Draws the plot dialog, its sketch window and the full preview of a small drawing,
# and the messages of a refused scale and of a print file that cannot be written,
# into PNG files, without a display.
# Usage: plot_screenshot.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_plot_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/quorvil_plot_screenshot" "$out"
# The printed page, when poppler's rasteriser is there.
if command -v pdftoppm >/dev/null; then
  pdftoppm -r 60 -png -singlefile "$out/plot-page.pdf" "$out/plot-page"
fi
ls "$out"/plot-*.png
