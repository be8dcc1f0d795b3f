#!/usr/bin/env bash
# End-to-end check of the real program in a real (virtual) X window.
#   tests/e2e/run_e2e.sh <folder holding mekuri and its shipped files> [openbox]
# Without a window manager: starts mekuri from a fresh temporary program
# folder under xvfb-run, clicks a day of the calendar, moves the window,
# closes it through its close box (WM_DELETE_WINDOW, as a window manager
# sends it) and checks that the settings file then holds the window's
# geometry and the menu display.
# With "openbox": the same display runs the openbox window manager, which
# frames the window after it is mapped; three start/close rounds must leave
# the stored bounds (the window's outer frame) unchanged.
set -euo pipefail
program_dir="$(realpath "${1:?usage: run_e2e.sh <program folder> [openbox]}")"
wm="${2:-}"
# The Debian python (python3-xlib), even when another python3 comes first.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
export E2E_PYTHON="$python"
export E2E_CLOSE="$(dirname "$(realpath "$0")")/close_window.py"
tools=(xvfb-run xdotool "$python")
[ -n "$wm" ] && tools+=("$wm")
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$program_dir"/. "$work"/
rm -f "$work/mkri.ini" "$work"/*.png
export E2E_DIR="$work" E2E_WM="$wm"

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM

  # Sends WM_DELETE_WINDOW to a window, as a close box click does.
  close_window() { "$E2E_PYTHON" "$E2E_CLOSE" "$1"; }
  wait_end() {
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
      echo "e2e: the program did not end on close" >&2; kill "$1"; exit 1
    fi
    wait "$1"
  }
  start_program() {
    "$E2E_DIR/mekuri" &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
      echo "e2e: the main window did not appear" >&2; kill "$pid" 2>/dev/null; exit 1; }
  }
  form_bounds() {
    tr -d "\r" < "$E2E_DIR/mkri.ini" | awk -F= "/^\[/{s=\$0} s==\"[Form]\" && /^(LEFT|TOP|WIDTH|HEIGHT)=/{printf \"%s \", \$0}"
  }

  if [ -n "$E2E_WM" ]; then
    "$E2E_WM" >/dev/null 2>&1 &
    wm_pid=$!
    trap "kill $wm_pid 2>/dev/null || true" EXIT
    # The window manager is up once it has announced itself on the root window.
    "$E2E_PYTHON" - <<PY
import time
from Xlib import display
d = display.Display()
root = d.screen().root
check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
for _ in range(100):
    if root.get_full_property(check, 0):
        break
    time.sleep(0.1)
else:
    raise SystemExit("e2e: the window manager did not start")
PY
    previous=""
    for round in 1 2 3; do
      start_program
      # Time for the frame to come and the stored bounds to be applied.
      sleep 1.5
      # (no --sync: from the second round on the pointer is already there)
      xdotool mousemove 150 200 click 1
      sleep 0.3
      close_window "$wid"
      wait_end "$pid"
      bounds=$(form_bounds)
      echo "e2e: round $round under $E2E_WM: $bounds"
      if [ "$round" = 1 ] && [ "$bounds" != "LEFT=24 TOP=24 WIDTH=253 HEIGHT=306 " ]; then
        echo "e2e: the first start did not open at the factory bounds" >&2; exit 1
      fi
      if [ -n "$previous" ] && [ "$bounds" != "$previous" ]; then
        echo "e2e: the bounds changed from one start to the next" >&2; exit 1
      fi
      previous="$bounds"
    done
    exit 0
  fi

  start_program
  sleep 0.5
  [ -e "$E2E_DIR/mkri.ini" ] && { echo "e2e: startup wrote the settings file" >&2; exit 1; }

  # A day in the middle of the calendar (the window sits at 24,24 and is
  # 253 x 306; the calendar fills it between tool bar and status bar).
  xdotool mousemove --sync 150 175 click 1
  sleep 0.3
  kill -0 "$pid" || { echo "e2e: the program ended after a click" >&2; exit 1; }

  xdotool windowmove --sync "$wid" 100 80 || xdotool windowmove "$wid" 100 80
  sleep 0.5

  close_window "$wid"
  wait_end "$pid"
'

[ -n "$wm" ] && { echo "e2e: ok under $wm"; exit 0; }

ini="$work/mkri.ini"
[ -f "$ini" ] || { echo "e2e: no settings file after close" >&2; exit 1; }
expected=$'[Form]\r\nSTATE=0\r\nLEFT=100\r\nTOP=80\r\nWIDTH=253\r\nHEIGHT=306\r\n\r\n[MENU]\r\n0=1\r\n\r\n'
printf '%s' "$expected" > "$work/expected.ini"
if ! cmp -s "$ini" "$work/expected.ini"; then
  echo "e2e: unexpected settings file:" >&2
  cat -A "$ini" >&2
  exit 1
fi
echo "e2e: ok"
