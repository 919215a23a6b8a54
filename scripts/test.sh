#!/usr/bin/env bash
# Sets up a fresh machine, builds the normal and the sanitizer trees and runs every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# Qt keeps a runtime folder per user; without a session's own, one made for this
# run, removed at its end, stands in for the shared /tmp/runtime-<user>.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qv_runtime_XXXXXX")
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
jobs=$(nproc)
bash "$root/scripts/build.sh" build Release
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
bash "$root/scripts/build.sh" build-asan Sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
