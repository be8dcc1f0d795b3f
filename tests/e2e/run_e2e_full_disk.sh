#!/usr/bin/env bash
# The real program closed on a full disk: it runs with a file-size limit of
# 0 (SIGXFSZ ignored, so a write that would grow a file fails as on a full
# disk), its close box is used, and the settings file it cannot rewrite must
# come out byte for byte as before, with the standard error report shown
# (a second window captioned with the application title) and the program
# ending once it is answered.
#   tests/e2e/run_e2e_full_disk.sh <folder holding mekuri and its shipped files>
set -euo pipefail
source "$(dirname "$0")/e2e_setup.sh"
# Nickname, week start and a bookmark: what an emptied file used to lose.
printf '[MY_NAME]\r\n0=nick\r\n\r\n[FIRST_DAY]\r\n0=3\r\n\r\n[SHIORI_DAY]\r\n101=a\r\n201=2019/05/01\r\n\r\n' \
  > "$work/mkri.ini"
cp "$work/mkri.ini" "$work/before.ini"

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  ( trap "" XFSZ; ulimit -f 0; exec "$E2E_DIR/mekuri" ) &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
    echo "e2e: the main window did not appear" >&2; kill "$pid" 2>/dev/null; exit 1; }
  sleep 0.5
  "$E2E_PYTHON" "$E2E_CLOSE" "$wid"
  box=""
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$wid" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "e2e: no error report on a full disk" >&2; kill "$pid" 2>/dev/null; exit 1; }
  title=$(xdotool getwindowname "$box")
  [ "$title" = "ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ" ] || { echo "e2e: unexpected window \"$title\"" >&2; kill "$pid"; exit 1; }
  cmp -s "$E2E_DIR/mkri.ini" "$E2E_DIR/before.ini" || { echo "e2e: the settings file changed" >&2; kill "$pid"; exit 1; }
  "$E2E_PYTHON" "$E2E_CLOSE" "$box"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "e2e: the program did not end after the report" >&2; kill "$pid"; exit 1
  fi
  wait "$pid"
'

cmp "$work/mkri.ini" "$work/before.ini" || { echo "e2e: the settings file changed" >&2; cat -A "$work/mkri.ini" >&2; exit 1; }
leftover=$(find "$work" -name 'mkri.ini.*')
[ -z "$leftover" ] || { echo "e2e: temporary file left: $leftover" >&2; exit 1; }
echo "e2e: ok"
