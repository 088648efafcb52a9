#!/usr/bin/env bash
# End to end: the reference host on the demo casino under a virtual X display.
# Moves the pointer onto a blackjack table, clicks it, clicks seat 3 in the
# dialog, and checks that StartGame reached the host with the seat's command
# text and that a screenshot of the window shows the room.
set -euo pipefail
lobby=$1
check=$2
work=$(mktemp -d)
trap 'kill $lobby_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break || sleep 0.1; done

# Leaks inside the X and SDL libraries are not ours.
printf 'leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi\nleak:libXext\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:${LSAN_OPTIONS:-}"

"$lobby" --mute --seed 3 --quit-after 20000 >"$work/out.txt" 2>"$work/err.txt" &
lobby_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name "Casino lobby" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no lobby window"; cat "$work/err.txt"; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# Hover the first blackjack table, then click it: its dialog opens.
xdotool mousemove --window "$window" 170 280
sleep 0.6
xdotool mousemove --window "$window" 172 282 click 1
sleep 0.8
xwd -root -silent >"$work/dialog.xwd"
# Seat 3 of the blackjack layout.
xdotool mousemove --window "$window" 400 290
sleep 0.3
xdotool click 1

for _ in $(seq 50); do grep -q '^StartGame' "$work/out.txt" && break; sleep 0.1; done
cat "$work/out.txt"
grep -qx 'StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3' "$work/out.txt" || {
  echo "expected StartGame for table 2001, seat 3"; cat "$work/err.txt"; exit 1; }

"$check" "$work/dialog.xwd" "$X" "$Y" 800 465
kill "$lobby_pid" 2>/dev/null || true
wait "$lobby_pid" 2>/dev/null || true
echo "end-to-end: ok"
