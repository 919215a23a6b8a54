#!/usr/bin/env bash
# Sets up a fresh machine, builds the normal and the sanitizer trees and runs every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
bash "$root/scripts/build.sh" build Release
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
bash "$root/scripts/build.sh" build-asan Sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
