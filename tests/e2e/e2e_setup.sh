# Sourced by the end-to-end scripts: checks the tools, copies the program
# folder given as $1 to a fresh temporary folder (removed at exit) and
# exports E2E_DIR (that folder), E2E_PYTHON and E2E_CLOSE (the close-box
# stand-in: "$E2E_PYTHON" "$E2E_CLOSE" <window id>).
program_dir="$(realpath "${1:?usage: $0 <program folder>}")"
# The Debian python (python3-xlib), even when another python3 comes first.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
export E2E_PYTHON="$python"
export E2E_CLOSE="$(dirname "$(realpath "$0")")/close_window.py"
for tool in xvfb-run xdotool "$python"; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$program_dir"/. "$work"/
rm -f "$work/mkri.ini" "$work"/*.png
export E2E_DIR="$work"
