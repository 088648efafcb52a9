#!/usr/bin/env bash
# End to end: the reference host on the demo casino under a virtual X display
# (no window manager, as a bare kiosk would run it).
#   1. At scale 1: the popup appears next to the pointer over a blackjack
#      table (its pixels on the screen where the lobby placed it), the lobby's
#      window keeps the keyboard focus, the popup goes when the pointer leaves;
#      S saves zel-lobby-1.png in the current directory and says so; a click on
#      the table opens its dialog and a click on seat 3 starts the game.
#   2. At scale 2: a window twice the size, the popup twice the size at twice
#      the offset, and the same clicks give the same command text; with sound
#      on, stderr says at most that there is no sound device.
#   3. A casino folder without a room: the error names the file, the notice is
#      shown, and zel-lobby exits with status 1 once it is acknowledged.
set -euo pipefail
lobby=$(realpath "$1")
check=$(realpath "$2")
work=$(mktemp -d)
lobby_pid=
trap 'kill $lobby_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1200x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break || sleep 0.1; done

# Leaks inside the X and SDL libraries are not ours.
printf 'leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi\nleak:libXext\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:${LSAN_OPTIONS:-}"

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out.txt"; echo "--- stderr"; cat "$work/err.txt"; exit 1; }

# Starts zel-lobby with the arguments given (in $work/run) and waits for its window.
start_lobby() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  (cd "$work/run" && exec "$lobby" ${sound:---mute} --seed 3 --quit-after 30000 "$@" >"$work/out.txt" 2>"$work/err.txt") &
  lobby_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "^Casino lobby -" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no lobby window"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop_lobby() {
  kill "$lobby_pid" 2>/dev/null || true
  wait "$lobby_pid" 2>/dev/null || true
  lobby_pid=
  # The next run must not find this run's window (the server may reuse its id).
  for _ in $(seq 50); do xdotool search --name "Casino lobby" >/dev/null 2>&1 || break; sleep 0.1; done
}

shot() { xwd -root -silent >"$work/$1.xwd"; }

# The popup's face colour (0xE1FFFF as the window system writes it: blue E1).
popup=FFFFE1

# Hover, popup, pointer away, click table, click seat 3, at scale $1 (lobby pixels times $1).
play_table() {
  local s=$1
  xdotool mousemove --window "$window" $((170 * s)) $((280 * s))
  sleep 0.9  # the lobby's 250 ms delay and then some
  shot popup
  # The popup stands at the pointer, 20 lobby pixels lower; its face inside the border.
  "$check" "$work/popup.xwd" $((X + 170 * s + 2 * s)) $((Y + 300 * s + 2 * s)) $((60 * s)) $((20 * s)) $popup 40 100 ||
    fail "no popup at scale $s"
  [ "$(xdotool getwindowfocus)" = "$window" ] || fail "the popup took the keyboard focus"
  xdotool mousemove --window "$window" $((400 * s)) $((60 * s))
  sleep 0.5
  shot away
  "$check" "$work/away.xwd" $((X + 170 * s + 2 * s)) $((Y + 300 * s + 2 * s)) $((60 * s)) $((20 * s)) $popup 0 5 ||
    fail "the popup stayed after the pointer left"
  # Click the table: its dialog opens; seat 3 of the blackjack layout starts the game.
  xdotool mousemove --window "$window" $((172 * s)) $((282 * s)) click 1
  sleep 0.8
  shot dialog
  xdotool mousemove --window "$window" $((400 * s)) $((290 * s))
  sleep 0.3
  xdotool click 1
  for _ in $(seq 50); do grep -q '^StartGame' "$work/out.txt" && break; sleep 0.1; done
  grep -qx 'StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3' "$work/out.txt" ||
    fail "expected StartGame for table 2001, seat 3 at scale $s"
  "$check" "$work/dialog.xwd" "$X" "$Y" $((800 * s)) $((465 * s)) || fail "no room picture at scale $s"
}

# 1. Scale 1.
start_lobby --scale 1
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 465 ] || fail "window $WIDTH x $HEIGHT at scale 1"
xdotool key s
for _ in $(seq 30); do grep -q '^snapshot' "$work/out.txt" && break; sleep 0.1; done
grep -qx 'snapshot zel-lobby-1.png' "$work/out.txt" || fail "S did not report zel-lobby-1.png"
[ -s "$work/run/zel-lobby-1.png" ] || fail "S wrote no zel-lobby-1.png in the current directory"
play_table 1
stop_lobby
echo "scale 1: ok"

# 2. Scale 2, with sound: without a device, one line says so and no audio library speaks.
sound=--effects-volume=-3 start_lobby --scale 2
[ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 930 ] || fail "window $WIDTH x $HEIGHT at scale 2"
if grep -v -x 'zel-lobby: no sound device: sound off' "$work/err.txt"; then fail "more than one line about sound"; fi
play_table 2
stop_lobby
echo "scale 2: ok"

# 3. No room in the casino folder.
mkdir -p "$work/empty"
start_lobby --root "$work/empty"
grep -qx "zel-lobby: error: cannot read scripts/room.dsc in $work/empty" "$work/err.txt" || fail "no error for the room"
shot notice
"$check" "$work/notice.xwd" $((X + 140)) $((Y + 371)) 520 70 101820 20 100 || fail "no notice shown"
kill -0 "$lobby_pid" 2>/dev/null || fail "zel-lobby did not wait for the notice"
xdotool key Return  # to the focused window, the lobby's
status=0
wait "$lobby_pid" || status=$?
lobby_pid=
[ "$status" = 1 ] || fail "status $status for a missing room, expected 1"
echo "missing room: ok"
echo "end-to-end: ok"
