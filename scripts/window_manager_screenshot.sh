#!/usr/bin/env bash
# Runs the program's windows on a virtual X display with a window manager
# (Xvfb, openbox) and saves the screen as the user sees it: the network editor
# back in front and active after the drawing window it opened is closed, the
# option palette with its whole caption in its title bar, the editor's question
# before it closes over a network typed with no file, the deformation
# dialog's questions over its changed text box (before another file replaces it
# and before the dialog closes), and the main window's question over a data file
# corrected in its view before it is checked, the save dialog's question
# before it replaces an existing file, and the levelling dialog's refusal of a
# limit typed with a decimal comma. Prints the active window as the program
# and as the window manager (xdotool) see it.
# Usage: window_manager_screenshot.sh [build-dir] [out-dir]
# QUORVIL_WM="icewm" (say) runs another window manager, already installed, instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
missing=()
for p in xvfb:Xvfb openbox:openbox xdotool:xdotool wmctrl:wmctrl; do
  command -v "${p#*:}" >/dev/null || missing+=("${p%%:*}")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || { echo "needs ${missing[*]} (run as root to install)" >&2; exit 1; }
  apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" quorvil_window_manager_screenshot >/dev/null
mkdir -p "$out"

tmp=$(mktemp -d)
xvfb= wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
${QUORVIL_WM:-openbox --sm-disable} >/dev/null 2>&1 &
wm=$!
sleep 1
"$build/bin/quorvil_window_manager_screenshot" "$out"
ls "$out"/wm_*.png
