#!/usr/bin/env bash
# Start-up, side by side: process start to the first painted board with three notes, against a bare Qt window.
# The programs print the wall-clock time of their first paint; the teardown after it is not counted.
# Usage: bench/startup.sh [build folder] [runs]. Uses the virtual display (Xvfb) when there is no display.
set -euo pipefail
build="${1:-build-rel}"
runs="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb"' EXIT

cat > "$work/notas.json" <<'JSON'
{"notas": [
 {"x": 150, "y": 150, "w": 220, "h": 180, "title": "One", "content": "<p>first <b>note</b></p>", "color_function": "todo", "color": 0},
 {"x": 500, "y": 150, "w": 220, "h": 180, "title": "Two", "content": "<p>second note</p>", "color_function": "info", "color": 2},
 {"x": 850, "y": 150, "w": 220, "h": 180, "title": "Three", "content": "<p>third note</p>", "color_function": "done", "color": 3}
], "cuadro": {"x": 324, "y": 197, "w": 792, "h": 481}, "opacidad": 255, "color_hue": 0}
JSON

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:93
  Xvfb "$DISPLAY" -screen 0 1440x900x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi

measure() {
  local total=0
  for _ in $(seq "$runs"); do
    cp "$work/notas.json.orig" "$work/notas.json" 2>/dev/null || true
    local start painted
    start=$(($(date +%s%N) / 1000))
    painted=$(cd "$work" && "$1" 2>/dev/null | sed -n 's/^first-paint //p')
    total=$((total + painted - start))
  done
  echo $((total / runs))
}

cp "$work/notas.json" "$work/notas.json.orig"
bare=$(measure "$root/$build/bench/startup_bare")
board=$(measure "$root/$build/bench/startup_board")
echo "bare Qt window: ${bare} us"
echo "board with three notes: ${board} us"
awk -v b="$board" -v r="$bare" 'BEGIN { printf "ratio: %.2f (goal: at most 1.50)\n", b / r }'
