#!/usr/bin/env bash
# End to end with the keyboard alone: the reference host on the demo casino
# under a virtual X display, the pointer never over the window. Tab walks the
# floor in reading order (the five machines on the wall, then the first
# blackjack table), whose popup shows at the table; Enter opens its dialog,
# 3 goes to seat 3 and Enter takes it: the game starts with the seat's command
# text. Escape leaves a dialog and does not end the host.
set -euo pipefail
lobby=$(realpath "$1")
check=$(realpath "$2")
work=$(mktemp -d)
lobby_pid=
trap 'kill $lobby_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x800x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break || sleep 0.1; done

printf 'leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi\nleak:libXext\nleak:libspeechd\nleak:libglib\n' \
  >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:${LSAN_OPTIONS:-}"

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out.txt"; echo "--- stderr"; cat "$work/err.txt"; exit 1; }

# Well away from where the window opens: the pointer plays no part.
xdotool mousemove 1200 780
mkdir -p "$work/run"
(cd "$work/run" && exec "$lobby" --mute --seed 3 --scale 1 --speak --quit-after 30000 >"$work/out.txt" 2>"$work/err.txt") &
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
grep -q "speech is unavailable" "$work/err.txt" || command -v speech-dispatcher >/dev/null ||
  fail "--speak without speech-dispatcher did not say that speech is unavailable"

press() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.15
  done
}

# Five machines, then the first blackjack table (its table area starts at 58, 183).
press Tab Tab Tab Tab Tab Tab
sleep 0.8
xwd -root -silent >"$work/focus.xwd"
# The popup stands 20 pixels below the table's middle (170, 258).
"$check" "$work/focus.xwd" $((X + 172)) $((Y + 280)) 60 20 FFFFE1 40 100 || fail "no popup at the focused table"
# The dialog, left with Escape and opened again: the host is still there.
press Return Escape
kill -0 "$lobby_pid" 2>/dev/null || fail "Escape ended zel-lobby"
press Return 3 Return
for _ in $(seq 50); do grep -q '^StartGame' "$work/out.txt" && break; sleep 0.1; done
grep -qx 'StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3' "$work/out.txt" ||
  fail "expected StartGame for table 2001, seat 3 from the keys"
kill "$lobby_pid" 2>/dev/null || true
wait "$lobby_pid" 2>/dev/null || true
lobby_pid=
echo "keyboard end-to-end: ok"
