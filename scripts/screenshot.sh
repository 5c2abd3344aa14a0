#!/usr/bin/env bash
# Takes a screenshot of the board as a user sees it: a virtual display with a compositor (so the work area is
# see-through) and a plain desktop colour behind it. Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/board.png}"
display=":97"
Xvfb "$display" -screen 0 1440x900x24 +extension RENDER +extension Composite >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $compositor 2>/dev/null || true' EXIT
compositor=""
sleep 1
DISPLAY="$display" xsetroot -solid '#2f6f8f'
DISPLAY="$display" xcompmgr >/dev/null 2>&1 &
compositor=$!
sleep 0.5
work="$(mktemp -d)"
cp build/velmora "$work/"
(cd "$work" && DISPLAY="$display" timeout 8 ./velmora >/dev/null 2>&1) &
app=$!
sleep 5
DISPLAY="$display" import -window root "$out"
wait "$app" || true
rm -rf "$work"
echo "Wrote $out"
