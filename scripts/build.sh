#!/usr/bin/env bash
# Configures and builds one tree. Usage: build.sh <build-dir> [Debug|Release|Sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
kind=${2:-Release}
extra=()
if [ "$kind" = Sanitize ]; then
  extra=(-DCMAKE_BUILD_TYPE=Debug -DQUORVIL_SANITIZE=ON)
else
  extra=(-DCMAKE_BUILD_TYPE="$kind")
fi
# Work trees of the same sources share cached objects.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/$dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)"
