#!/usr/bin/env bash
# Start-up, side by side: process start to the first painted board with three notes, against a bare Qt window
# covering the same area, and for context a bare window of the board's kind (frameless, on top, translucent).
# Each program prints the wall-clock time at which its first paint pass is done; the teardown after it is not
# counted. Runs are interleaved so that a change in the machine's load touches every program alike.
#
# Without a display it starts a virtual one (Xvfb) with a compositor, as on a desktop where the board's work
# area is see-through; VELMORA_BENCH_COMPOSITOR=none leaves the compositor out (the X server then composites
# translucent windows itself, which makes every translucent window slower to map).
# Usage: bench/startup.sh [build folder] [runs].
set -euo pipefail
build="${1:-build}"
runs="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
xvfb=""
compositor=""
cleanup() {
  rm -rf "$work"
  if [ -n "$compositor" ]; then kill "$compositor" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

cat > "$work/notas.json.orig" <<'JSON'
{"notas": [
 {"x": 150, "y": 150, "w": 220, "h": 180, "title": "One", "content": "<p>first <b>note</b></p>", "color_function": "todo", "color": 0},
 {"x": 500, "y": 150, "w": 220, "h": 180, "title": "Two", "content": "<p>second note</p>", "color_function": "info", "color": 2},
 {"x": 850, "y": 150, "w": 220, "h": 180, "title": "Three", "content": "<p>third note</p>", "color_function": "done", "color": 3}
], "cuadro": {"x": 324, "y": 197, "w": 792, "h": 481}, "opacidad": 255, "color_hue": 0}
JSON

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to the pipe once it accepts connections.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1440x900x24 -nolisten tcp +extension Composite 2>/dev/null & echo "pid $!")
  read -r line <&3
  xvfb="${line#pid }"
  read -r number <&3
  export DISPLAY=":$number"
  if [ "${VELMORA_BENCH_COMPOSITOR:-xcompmgr}" != none ]; then
    xcompmgr >/dev/null 2>&1 &
    compositor=$!
    sleep 0.5
  fi
fi

# One run: microseconds from just before the process starts to its first paint.
once() {
  cp "$work/notas.json.orig" "$work/notas.json"
  local start painted
  start=$(($(date +%s%N) / 1000))
  painted=$(cd "$work" && "$@" 2>/dev/null | sed -n 's/^first-paint //p')
  echo $((painted - start))
}

# The program keeps its files beside itself.
cp "$root/$build/bench/startup_board" "$work/"
sync "$work/startup_board" # a copy still being written out would stall the first runs' page faults
once "$work/startup_board" >/dev/null # warm the page cache
for _ in $(seq "$runs"); do
  echo "bare $(once "$root/$build/bench/startup_bare")"
  echo "kind $(once "$root/$build/bench/startup_bare" --board-kind)"
  echo "board $(once "$work/startup_board")"
done >"$work/times"

# Medians, and means for comparison: a run disturbed by the machine moves a mean, hardly a median.
summary() {
  grep "^$1 " "$work/times" | cut -d' ' -f2 | sort -n | awk '{ v[NR] = $1; s += $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%d %d", m, s / NR }'
}
read -r bare bare_mean <<<"$(summary bare)"
read -r kind kind_mean <<<"$(summary kind)"
read -r board board_mean <<<"$(summary board)"
echo "median (mean) over $runs runs each, microseconds:"
echo "  bare Qt window, maximised: $bare ($bare_mean)"
echo "  bare Qt window of the board's kind (frameless, on top, translucent): $kind ($kind_mean)"
echo "  board with three notes: $board ($board_mean)"
awk -v b="$board" -v r="$bare" -v k="$kind" 'BEGIN {
  printf "ratio to the bare window: %.2f (goal: at most 1.50)\n", b / r
  printf "ratio to the bare window of the same kind: %.2f\n", b / k
}'
