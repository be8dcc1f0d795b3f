#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from this build tree,
# unpacked into a scratch root (dpkg-deb -x; nothing is installed on the
# system) and started from there on a virtual X display by a normal user who
# cannot write its program folder. That user's settings go to
# ~/.local/share/mekuri, made at the first start with the shipped files; the
# program folder stays as unpacked. mekuri-cli follows the same rule. A copy
# of the program folder the user can write keeps everything in it and makes
# nothing in the home folder.
#   packaging/test_package.sh <build folder>
set -euo pipefail
build="$(realpath "${1:?usage: test_package.sh <build folder>}")"
python=/usr/bin/python3  # the Debian python with python3-xlib
[ -x "$python" ] || python=python3
for tool in cpack dpkg-deb desktop-file-validate appstreamcli file xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
fail() { echo "package: $*" >&2; exit 1; }

work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"  # the test user must reach the unpacked tree

# 1. The package and its dependencies.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/mekuri_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libjpeg62-turbo qt6-qpa-plugins \
         fonts-ipafont-gothic fonts-ipafont-mincho xdg-utils; do
  grep -qw -- "$p" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# 2. Unpacked: the program folder, the links, the desktop files.
root="$work/root"
dpkg-deb -x "$deb" "$root"
id=HarukazeSoft.mekuri.s.370
lib="$root/usr/lib/mekuri"
for f in usr/lib/mekuri/mekuri usr/lib/mekuri/mekuri-cli usr/lib/mekuri/libaboutwin.so \
         usr/lib/mekuri/horiday.txt usr/lib/mekuri/horiday0.txt usr/lib/mekuri/mkrikils.txt \
         usr/lib/mekuri/mkribodc.dat usr/lib/mekuri/mekuri_00.html "usr/lib/mekuri/お読み下さい.txt" \
         "usr/share/applications/$id.desktop" "usr/share/metainfo/harukazesoft.mekuri.s._370.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/16x16/apps/$id.png" \
         "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/256x256/apps/$id.png"; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size px PNG: $(file -b "$png")"
done
for exe in mekuri mekuri-cli; do
  [ "$(readlink "$root/usr/bin/$exe")" = "../lib/mekuri/$exe" ] || fail "usr/bin/$exe is no link to the program folder"
done
[ -e "$lib/mkri.ini" ] && fail "the package ships a settings file"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate-tree --no-net "$root/usr" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream data of the tree does not validate"; }
grep -qx "Exec=mekuri" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry starts something else"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"

# 3. The test user: nobody when root, else this user with the tree made
# read-only as an installed one is.
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  as_user() { runuser -u nobody -- "$@"; }
else
  user=$(id -un)
  chmod -R a-w "$lib"
  as_user() { "$@"; }
fi
(cd "$lib" && find . -type f -exec md5sum {} + | sort) >"$work/program.before"
mkdir -p "$work/home-cli" "$work/home" "$work/home-portable" "$work/xdg-portable"
cp -r "$lib" "$work/portable"
chmod -R u+w "$work/portable"
[ "$(id -u)" -eq 0 ] && chown -R "$user" "$work/home-cli" "$work/home" "$work/home-portable" "$work/xdg-portable" "$work/portable"

# One start of the program on a fresh X display as the test user: it waits
# for the main window, checks that no second window (an error box) is up,
# prints the window's WM_CLASS, and closes it through its close box; the
# program must then end by itself (a failure box at close would keep it).
session='
  set -euo pipefail
  "$PROGRAM" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
    echo "package: the main window did not appear" >&2; kill "$pid" 2>/dev/null; exit 1; }
  sleep 1
  windows=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  [ "$windows" -eq 1 ] || { echo "package: $windows windows at start (an error box?)" >&2; kill "$pid"; exit 1; }
  "$PYTHON" - "$wid" <<PY
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
print("WM_CLASS=" + ",".join(w.get_wm_class() or ()))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
             data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
d.flush()
PY
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { echo "package: the program did not end on close" >&2; kill "$pid"; exit 1; }
  wait "$pid"
'
# A sanitized build's programs run as the test user with a clean
# environment: the leak report stays off there (the test user may not reach
# the suppressions of the system libraries' own leaks); the suite checks leaks.
sanitizer_env=()
[ -n "${ASAN_OPTIONS:-}" ] && sanitizer_env=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")
run_program() {  # <program> <home> [NAME=value ...]
  local program="$1" home="$2"
  shift 2
  as_user env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 PROGRAM="$program" PYTHON="$python" \
    "${sanitizer_env[@]}" "$@" \
    xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c "$session"
}

# 4. mekuri-cli from the package: its default folder is the user's.
as_user env -i PATH=/usr/bin:/bin HOME="$work/home-cli" LANG=C.UTF-8 "${sanitizer_env[@]}" "$root/usr/bin/mekuri-cli" holidays show 2025 \
  >"$work/cli.out" || fail "mekuri-cli holidays show failed"
grep -q "^2025-01-01" "$work/cli.out" || fail "mekuri-cli showed no New Year's Day: $(cat "$work/cli.out")"
[ -f "$work/home-cli/.local/share/mekuri/horiday.txt" ] || fail "mekuri-cli did not use the per-user folder"

# 5. The program from the package: a per-user folder, seeded, with the settings.
out=$(run_program "$root/usr/bin/mekuri" "$work/home") || fail "the installed program failed"
grep -q "^WM_CLASS=.*mekuri" <<<"$out" || fail "the window class does not name mekuri (StartupWMClass): $out"
state="$work/home/.local/share/mekuri"
[ -d "$state" ] || fail "no per-user folder $state"
for f in horiday.txt horiday0.txt mkrittlc.dat mkritexc.dat mkrimonc.dat mkribodc.dat mkrikinc.dat mkrikils.txt; do
  cmp -s "$lib/$f" "$state/$f" || fail "the per-user folder lacks a copy of $f"
done
[ -f "$state/mkri.ini" ] || fail "the settings were not saved in the per-user folder"
grep -q '^\[Form\]' "$state/mkri.ini" || fail "the per-user settings lack the window geometry"
(cd "$lib" && find . -type f -exec md5sum {} + | sort) >"$work/program.after"
cmp -s "$work/program.before" "$work/program.after" || fail "the program folder changed: $(diff "$work/program.before" "$work/program.after")"

# 6. A program folder the user can write: everything stays in it.
run_program "$work/portable/mekuri" "$work/home-portable" XDG_DATA_HOME="$work/xdg-portable" >/dev/null ||
  fail "the portable program failed"
[ -f "$work/portable/mkri.ini" ] || fail "the portable program saved no settings in its folder"
[ -z "$(ls -A "$work/xdg-portable")" ] || fail "the portable program wrote into XDG_DATA_HOME: $(ls -A "$work/xdg-portable")"
[ -z "$(find "$work/home-portable" -path '*mekuri*')" ] || fail "the portable program wrote into the home folder"
echo "package: ok ($(du -k "$deb" | cut -f1) KiB, Depends: $depends)"
