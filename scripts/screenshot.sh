#!/usr/bin/env bash
# Takes the README's picture of the board as a user sees it: a virtual 1440 x 900 display with a compositor (so
# the work area is see-through), a plain desktop colour behind it, and a board holding several kinds of widgets
# around the work area (the board file below). Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/board.png}"
[ -x build/velmora ] || { echo "Build first: build/velmora is missing" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  # Last started, first stopped: the board (which saves when told to quit) before the X server it draws on.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display, reported by the server itself once it accepts connections.
exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1440x900x24 +extension RENDER +extension Composite -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# The desktop: a full-screen backdrop window in one colour (the compositor paints the root window itself grey,
# whatever its background), mapped before the board so that the board lies above it.
convert -size 1x1 xc:'#2f6f8f' "$work/desktop.png"
display -backdrop -borderwidth 0 -background '#2f6f8f' "$work/desktop.png" >/dev/null 2>&1 &
pids+=($!)
xcompmgr >/dev/null 2>&1 &
pids+=($!)

# The board: notes of several colour functions above and beside the work area, a calculator with a long result, a
# to-do list with a long task, a pomodoro timer, a world clock and a stopwatch.
cat > "$work/notas.json" <<'JSON'
{
    "notas": [
        {"x": 40, "y": 40, "w": 240, "h": 170, "title": "📝 Shopping", "color_function": "todo",
         "content": "<p>Bread, coffee, apples</p><p>Batteries for the mouse</p>"},
        {"x": 345, "y": 36, "w": 230, "h": 160, "title": "🚨 Deadline", "color_function": "urgent",
         "content": "<p>Send the report today, <b>urgente</b></p>"},
        {"x": 595, "y": 36, "w": 230, "h": 160, "title": "✅ Done", "color_function": "done",
         "content": "<p>Booked the train tickets</p>"},
        {"x": 845, "y": 36, "w": 250, "h": 160, "title": "❓ Question", "color_function": "question",
         "content": "<p>Which venue for the team dinner?</p>"},
        {"x": 60, "y": 230, "w": 220, "h": 330, "title": "Calculator", "type": "calculator", "color": 0,
         "current_input": "0.30000000000000004", "result": "0.30000000000000004"},
        {"x": 60, "y": 580, "w": 220, "h": 230, "title": "Pomodoro", "type": "pomodoro", "color": 0},
        {"x": 1150, "y": 40, "w": 260, "h": 300, "title": "To do list", "type": "todo", "color": 9,
         "tasks": [{"text": "Water the plants", "completed": true},
                   {"text": "Call the plumber about the leaking tap in the upstairs bathroom", "completed": false},
                   {"text": "Renew the library card", "completed": false}]},
        {"x": 1140, "y": 360, "w": 280, "h": 350, "title": "🌍 World Clock", "type": "world_clock", "color": 2},
        {"x": 345, "y": 718, "w": 260, "h": 165, "title": "💡 Ideas", "color_function": "info",
         "content": "<p>Notes can hold pictures: paste a screenshot with Ctrl+V</p>"},
        {"x": 625, "y": 718, "w": 250, "h": 165, "title": "⏰ Timer", "type": "timer", "color": 6}
    ],
    "cuadro": {"x": 324, "y": 218, "w": 792, "h": 484},
    "opacidad": 255,
    "color_hue": 0,
    "current_template": null
}
JSON
cp build/velmora "$work/"
(cd "$work" && exec timeout 30 ./velmora >"$work/velmora.log" 2>&1) &
pids+=($!)
# Wait for the board's window (the screen-wide one named "Velmora"), then for its menu bar, which comes after the
# board's first paint.
board_shown() {
  for id in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')" -ge 1000 ] && return 0
  done
  return 1
}
for _ in $(seq 300); do board_shown && break; sleep 0.1; done
sleep 3
import -window root "$work/screen.png"
# Half size and a small palette keep the committed picture small.
convert "$work/screen.png" -resize 50% +dither -colors 64 -strip "$out"
echo "Wrote $out"
