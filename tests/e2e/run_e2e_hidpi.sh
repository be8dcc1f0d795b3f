#!/usr/bin/env bash
# End-to-end check on a high-density X screen: Xvfb at 144 and 192 dpi with
# the desktop's Xft.dpi set as GNOME or KDE set it at 150 % and 200 %. The
# real program must open at its stored logical geometry times the factor in
# device pixels, and write the logical geometry back at close.
#   tests/e2e/run_e2e_hidpi.sh <folder holding mekuri> [shot folder]
# With a shot folder, a screenshot of each screen is left there.
set -euo pipefail
program_dir="$(realpath "${1:?usage: run_e2e_hidpi.sh <program folder> [shot folder]}")"
shots="${2:-}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for tool in Xvfb xdotool "$python"; do
  command -v "$tool" >/dev/null || { echo "e2e-hidpi: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
free_display() {
  local n
  for n in $(seq 120 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  echo "e2e-hidpi: no free display" >&2
  exit 1
}

stored=$'[Form]\r\nSTATE=0\r\nLEFT=40\r\nTOP=30\r\nWIDTH=300\r\nHEIGHT=330\r\n\r\n[MENU]\r\n0=1\r\n\r\n'

run_at() {
  local dpi="$1" factor_num="$2" factor_den="$3"
  local dir="$work/p$dpi"
  mkdir -p "$dir"
  cp -r "$program_dir"/. "$dir"/
  rm -f "$dir"/*.png
  printf '%s' "$stored" > "$dir/mkri.ini"

  local n
  n="$(free_display)"
  # -noreset: the resource set below outlives the helper that set it.
  Xvfb ":$n" -screen 0 1600x1200x24 -dpi "$dpi" -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

  # The desktop's scale, as its settings daemon publishes it.
  "$python" - "$dpi" <<'PY'
import sys
from Xlib import X, Xatom, display
d = display.Display()
root = d.screen().root
root.change_property(d.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                     ("Xft.dpi:\t%s\n" % sys.argv[1]).encode())
d.flush()
PY

  (unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING; exec "$dir/mekuri") &
  local pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
    echo "e2e-hidpi: the main window did not appear at $dpi dpi" >&2; kill "$pid" 2>/dev/null; exit 1; }
  sleep 0.8

  # Device size = logical size x factor.
  local geo w h
  geo="$(xdotool getwindowgeometry --shell "$wid")"
  w="$(sed -n 's/^WIDTH=//p' <<<"$geo")"
  h="$(sed -n 's/^HEIGHT=//p' <<<"$geo")"
  local ew=$((300 * factor_num / factor_den)) eh=$((330 * factor_num / factor_den))
  if [ "$w" != "$ew" ] || [ "$h" != "$eh" ]; then
    echo "e2e-hidpi: at $dpi dpi the window is ${w}x${h}, expected ${ew}x${eh}" >&2
    kill "$pid"; exit 1
  fi
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    xdotool mousemove --sync $((150 * factor_num / factor_den)) $((200 * factor_num / factor_den)) click 1
    sleep 0.4
    import -window root "$shots/hidpi-$dpi.png"
  fi

  "$python" "$(dirname "$(realpath "$0")")/close_window.py" "$wid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "e2e-hidpi: the program did not end on close" >&2; kill "$pid"; exit 1
  fi
  wait "$pid" || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""

  printf '%s' "$stored" > "$dir/expected.ini"
  if ! cmp -s "$dir/mkri.ini" "$dir/expected.ini"; then
    echo "e2e-hidpi: at $dpi dpi the close wrote another geometry:" >&2
    cat -A "$dir/mkri.ini" >&2
    exit 1
  fi
  echo "e2e-hidpi: $dpi dpi ok (${w}x${h} device pixels)"
}

run_at 144 3 2
run_at 192 2 1

# The page, its images and its PDF are drawn in printer pixels: a scaled
# screen must not change a byte of them.
cli="$program_dir/mekuri-cli"
if [ -x "$cli" ]; then
  pages="$work/pages"
  mkdir -p "$pages"
  mkdir -p "$pages/folder"
  cp -r "$program_dir"/. "$pages/folder"/
  # A page with a photo, so the picture's drawing is compared too.
  photo="$(realpath "$(dirname "$0")/../data/pictures/photo.jpg")"
  printf '[SETTEI]\r\nDisp=1\r\nPicture=%s\r\n' "$photo" > "$pages/folder/mkri.ini"
  for ext in png jpg bmp; do
    QT_QPA_PLATFORM=offscreen "$cli" page --month 2027-05 --dir "$pages/folder" --out "$pages/plain.$ext" >/dev/null
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$cli" page --month 2027-05 --dir "$pages/folder" --out "$pages/scaled.$ext" >/dev/null
    cmp -s "$pages/plain.$ext" "$pages/scaled.$ext" || { echo "e2e-hidpi: the $ext page differs on a scaled screen" >&2; exit 1; }
  done
  echo "e2e-hidpi: pages byte-identical at factor 2"
fi
echo "e2e-hidpi: ok"
