#!/usr/bin/env bash
# Makes a report of each kind from the engine's and the transformations' fixture
# networks (qjob), converts each into its document (qdoc) and renders every page
# of the documents to PNG through LibreOffice headless, for looking at them.
# Not a test gate. Usage: docs_render.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/documents}
if ! command -v soffice >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq libreoffice-writer-nogui
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" qjob qdoc >/dev/null
build=$(cd "$build" && pwd)  # the jobs run from inside $out
bin=$build/bin
fx=$root/engine/tests/fixtures
tx=$root/transform/tests/fixtures
rm -rf "$out"
mkdir -p "$out"
cd "$out"

job() {  # job file options... : runs qjob quietly, stops the script when it fails
  "$bin/qjob" "$@" >/dev/null
}
cp "$fx/level/constrained.txt" level.txt
job adjust-level level.txt AdjustMethod=2 dcKieuLuoi=2 nDecimal=0.000
cp "$fx/plan/free.txt" free.txt && cp "$fx/plan/free.xy" FREE.XY
job adjust-plan free.txt NetworkType=2 AdjustMethod=1 DeviationLimit=10 ScaleFactorK0=1
cp "$fx/plan/constrained.txt" constrained.txt && cp "$fx/plan/constrained.xy" CONSTRAINED.XY
job adjust-plan constrained.txt NetworkType=2 AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1
cp "$fx/plan/design.txt" design.txt && cp "$fx/plan/design.xy" DESIGN.XY
job design-plan design.txt
cp "$fx/prelim/closures.txt" closures.txt
job prelim closures.txt ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1 AdjustMethod=1 ProjectionHeight=10 nDecimal=0.0000
cp "$tx/zone_xy_xy.txt" zone.txt
job zone zone.txt mode=0 "system=VN 2000" KoTC1=0.9999 KoTC2=0.9999 HoTC1=0 HoTC2=250 nDecimal=0.000
cp "$tx/spatial_points.txt" spatial.txt
job spatial spatial.txt nDecimal=0.000
cp "$tx/plane_points.txt" plane.txt
job plane plane.txt method=2 nDecimal=0.000
# Two results in one report: one document with both sections.
cat ZONE.TC PLANE.TC >TWO.TC

docs=$("$bin/qdoc" LEVEL.DC FREE.BS CONSTRAINED.BS DESIGN.DCX CLOSURES.KL SPATIAL.TC TWO.TC)
# One document a line: a name is never split at its spaces.
while IFS= read -r doc; do
  soffice --headless --convert-to pdf --outdir "$out" "$doc" >/dev/null 2>&1
  pdftoppm -png -r 60 "${doc%.*}.pdf" "${doc%.*}"
done <<<"$docs"
ls "$out"/*.png
