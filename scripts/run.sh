#!/usr/bin/env bash
# Sets up a fresh machine, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build Release
if [ -x "$root/build/bin/quorvil" ]; then
  exec "$root/build/bin/quorvil"
fi
echo "Built into $root/build/bin; the main window is not part of this build yet."
