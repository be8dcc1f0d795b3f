#!/usr/bin/env bash
# End-to-end checks of what only a real X window shows, without a window
# manager and, when openbox is installed, under openbox:
#  - an empty nickname (MY_NAME/0 empty) gives an empty WM_NAME and
#    _NET_WM_NAME, not the application's name Qt puts in;
#  - pointing at "開始" and leaving it keeps the date readout in the status
#    line (its hint is only a tooltip);
#  - closing the factory size question by its close box (WM_DELETE_WINDOW)
#    puts the window back at 24,24.
#   tests/e2e/run_e2e_caption_status.sh <folder holding mekuri and its shipped files>
set -euo pipefail
program_dir="$(realpath "${1:?usage: run_e2e_caption_status.sh <program folder>}")"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
export E2E_PYTHON="$python"
export E2E_CLOSE="$(dirname "$(realpath "$0")")/close_window.py"
for tool in xvfb-run xdotool xprop xwininfo import convert "$python"; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export E2E_PROGRAM_DIR="$program_dir" E2E_WORK="$work"

one_pass() {
  local wm="$1"
  export E2E_WM="$wm"
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
    set -euo pipefail
    unset QT_QPA_PLATFORM
    fail() { echo "e2e ($E2E_WM): $*" >&2; exit 1; }
    pids=()
    trap "kill \${pids[*]} 2>/dev/null || true" EXIT
    if [ "$E2E_WM" = openbox ]; then
      openbox >/dev/null 2>&1 &
      pids+=($!)
      sleep 1
    fi
    dir="$E2E_WORK/$E2E_WM"
    rm -rf "$dir"; mkdir -p "$dir"; cp -r "$E2E_PROGRAM_DIR"/. "$dir"/
    rm -f "$dir/mkri.ini" "$dir"/*.png
    printf "[MY_NAME]\r\n0=\r\n" > "$dir/mkri.ini"
    "$dir/mekuri" &
    pid=$!
    pids+=($pid)
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
      kill "$pid" 2>/dev/null; fail "the main window did not appear"; }
    sleep 1
    geo() { xwininfo -id "$1" | awk "/Absolute upper-left X/{x=\$4} /Absolute upper-left Y/{y=\$4} /Width:/{w=\$2} /Height:/{h=\$2} END{print x, y, w, h}"; }

    # 1. The empty caption.
    names=$(xprop -id "$wid" WM_NAME _NET_WM_NAME)
    [ "$names" = "$(printf "WM_NAME(STRING) = \n_NET_WM_NAME(UTF8_STRING) = ")" ] || fail "caption not empty: $names"
    [ -z "$(xdotool getwindowname "$wid")" ] || fail "window name not empty"

    # 2. The readout stays while the pointer visits "開始".
    read -r X Y W H < <(geo "$wid")
    status() { import -window root "$dir/$1.png"; convert "$dir/$1.png" -crop "${W}x20+${X}+$((Y + H - 20))" "rgb:$dir/$1.rgb"; }
    xdotool mousemove --sync $((X + 150)) $((Y + 150)) click 1
    sleep 0.5
    status readout
    xdotool mousemove --sync $((X + 118)) $((Y + 14))
    sleep 1.2
    status on_start
    xdotool mousemove --sync $((X + 118)) $((Y + 120))
    sleep 0.5
    status off_start
    cmp -s "$dir/readout.rgb" "$dir/on_start.rgb" || fail "pointing at 開始 changed the status line"
    cmp -s "$dir/readout.rgb" "$dir/off_start.rgb" || fail "leaving 開始 changed the status line"

    # 3. The factory size question closed by its close box moves the window.
    xdotool windowmove "$wid" 300 200
    sleep 0.5
    read -r X Y W H < <(geo "$wid")
    xdotool mousemove --sync $((X + 160)) $((Y + 14)) click 1   # 設定
    sleep 0.5
    xdotool key Down Down Down Down Down Down Return            # 出荷時サイズ・位置に戻す...
    sleep 1
    box=$(xdotool search --onlyvisible --pid "$pid" | grep -v "^$wid\$" | head -n 1) || fail "no question"
    "$E2E_PYTHON" "$E2E_CLOSE" "$box"
    sleep 1
    xdotool search --onlyvisible --pid "$pid" | grep -qv "^$wid\$" && fail "the question is still open"
    # The outer bounds include the frame a window manager puts round it. A
    # loaded machine may take a moment to move the window: poll for it.
    for _ in $(seq 50); do
      read -r X Y W H < <(geo "$wid")
      extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n "s/.* = //p" | tr -d ",")
      read -r left right top bottom <<< "${extents:-0 0 0 0}"
      X=$((X - left)); Y=$((Y - top))
      [ "$X,$Y" = "24,24" ] && break
      sleep 0.1
    done
    [ "$X,$Y" = "24,24" ] || fail "after the close box the window is at $X,$Y, not 24,24"

    kill "$pid"
    wait "$pid" 2>/dev/null || true
  '
}

one_pass none
if command -v openbox >/dev/null; then
  one_pass openbox
else
  echo "e2e: openbox is not installed; checked without a window manager only"
fi
echo "e2e: ok"
