#!/usr/bin/env bash
# A large board: 2,000 notes of 100 KB each (a board file of about 200 MB), opened by the real program, and a later
# start's request of 2,000 notes to an open board.
#
# Opening: each board is opened once first (which gives its records their ids and writes it in the program's own
# form), then [runs] more times; for each start the time until the board is loaded ("📂 … loaded widgets") and until
# it has been painted and its menus are ready, the peak memory (VmHWM) two seconds after that, and the resident
# memory then. Two boards: notes of paragraphs a line or two long, and notes of one paragraph without a break (a
# long pasted line), which Qt lays out as one piece.
#
# The request: `instance_request` sends 2,000 notes of 200 bytes to a board of three notes and to the large board,
# and reports when it was answered and the longest the board took meanwhile to answer a start without notes (sent
# every 50 ms): how long the board stopped answering. The same request (the same id) is then sent again, and the
# notes on the board counted once it has closed.
#
# Runs on Qt's offscreen platform with the tests' screen (1440 x 875). Usage:
#   bench/large_board.sh [build folder] [runs] [notes] [KB per note] [program]
# where [program] defaults to the build's velmora (give another build's to compare).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
runs="${2:-2}"
count="${3:-2000}"
kb="${4:-100}"
program="${5:-$root/$build/velmora}"
bench="$root/$build/bench"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM="offscreen:configfile=$root/tests/offscreen-screen.json"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

now() { date +%s%N; }
# Each line of the program's output with the moment it came, in nanoseconds.
stamp() { while IFS= read -r line; do echo "$(now) $line"; done; }

# Starts the program on the board folder $1, its stamped output in $work/log.
open_board() {
  : >"$work/log"
  started=$(now)
  "$program" --board "$1" > >(stamp >"$work/log") 2>/dev/null &
  pid=$!
}
# Waits until the log holds $1 (at most $2 seconds); prints the seconds from the start to that line.
wait_for() {
  local limit=$(($(now) + $2 * 1000000000))
  while ! grep -q -- "$1" "$work/log"; do
    if [ "$(now)" -gt "$limit" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "never"
      return
    fi
    sleep 0.05
  done
  local at
  at=$(grep -m1 -- "$1" "$work/log" | cut -d' ' -f1)
  awk -v a="$at" -v s="$started" 'BEGIN { printf "%.2f", (a - s) / 1e9 }'
}
memory_mb() { awk -v key="$1:" '$1 == key { printf "%d", $2 / 1024 }' "/proc/$pid/status"; }
close_board() {
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
mb_of() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%d", b / 1048576 }'; }
notes_in() { python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["notas"]))' "$1"; }

measure_open() {
  local board="$1" label="$2"
  open_board "$board"
  local loaded menus peak rss
  loaded=$(wait_for "loaded widgets" 600)
  menus=$(wait_for "Menus ready" 600)
  sleep 2
  peak=$(memory_mb VmHWM)
  rss=$(memory_mb VmRSS)
  close_board
  local size
  size=$(mb_of "$board/notas.json")
  awk -v l="$label" -v a="$loaded" -v m="$menus" -v p="$peak" -v r="$rss" -v s="$size" 'BEGIN {
    printf "  %s: loaded %s s, painted with menus %s s, peak %d MB (%.1f x the file), resident %d MB\n",
      l, a, m, p, p / s, r }'
}

for kind in paragraphs one-paragraph; do
  board="$work/$kind"
  mkdir -p "$board"
  if [ "$kind" = paragraphs ]; then
    "$bench/make_board" "$board/notas.json" "$count" large-notes "$kb"
  else
    "$bench/make_board" "$board/notas.json" "$count" large-notes "$kb" one-paragraph
  fi
  echo "$count notes of $kb KB, $kind: board file $(mb_of "$board/notas.json") MB"
  measure_open "$board" "first start"
  for i in $(seq "$runs"); do
    measure_open "$board" "start $i"
  done
done

request() {
  local board="$1" label="$2"
  open_board "$board"
  wait_for "Menus ready" 600 >/dev/null
  local before
  before=$(grep -c 'Note added from the command line' "$work/log" || true)
  echo "  $label:"
  "$bench/instance_request" "$board" "$count" 200 "bench-request-$label" | sed 's/^/    first time: /' || true
  "$bench/instance_request" "$board" "$count" 200 "bench-request-$label" | sed 's/^/    again:      /' || true
  local added
  added=$(($(grep -c 'Note added from the command line' "$work/log" || true) - before))
  close_board
  echo "    notes added: $added; notes in the board file after closing: $(notes_in "$board/notas.json")"
}

small="$work/three-notes"
mkdir -p "$small"
"$bench/make_board" "$small/notas.json" 3 notes
echo "A request of $count notes of 200 bytes, then the same request again:"
request "$small" "board of 3 notes"
request "$work/paragraphs" "board of $count notes of $kb KB"
