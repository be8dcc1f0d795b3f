#!/usr/bin/env bash
# Renders the committed PNG icons from the two SVG drawings (rsvg-convert,
# Debian librsvg2-bin): 16 px from the pixel-fitted mekuri-16.svg, the rest
# from mekuri.svg. Run after changing a drawing and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render.sh: needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
rsvg-convert -w 16 -h 16 mekuri-16.svg -o png/16.png
for size in 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" mekuri.svg -o "png/$size.png"
done
