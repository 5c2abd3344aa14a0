#!/usr/bin/env bash
# Takes a screenshot of the board as a user sees it: a virtual display with a compositor (so the work area is
# see-through) and a plain desktop colour behind it. Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/board.png}"
display=":97"
Xvfb "$display" -screen 0 1440x900x24 +extension RENDER +extension Composite >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $desktop $compositor 2>/dev/null || true' EXIT
compositor=""
desktop=""
sleep 1
# The desktop: a full-screen backdrop window in one colour (the compositor paints the root window itself grey,
# whatever its background), mapped before the board so that the board lies above it.
work="$(mktemp -d)"
convert -size 1x1 xc:'#2f6f8f' "$work/desktop.png"
DISPLAY="$display" display -backdrop -borderwidth 0 -background '#2f6f8f' "$work/desktop.png" >/dev/null 2>&1 &
desktop=$!
sleep 0.5
DISPLAY="$display" xcompmgr >/dev/null 2>&1 &
compositor=$!
sleep 0.5
cp build/velmora "$work/"
(cd "$work" && DISPLAY="$display" timeout 8 ./velmora >/dev/null 2>&1) &
app=$!
sleep 5
DISPLAY="$display" import -window root "$work/screen.png"
# Half size and a small palette keep the committed picture small.
convert "$work/screen.png" -resize 50% +dither -colors 64 -strip "$out"
wait "$app" || true
rm -rf "$work"
echo "Wrote $out"
