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
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"

start_x 1280x800
# Well away from where the window opens: the pointer plays no part.
xdotool mousemove 1200 780
start_lobby --scale 1 --speak
wait_for_pixels room 60 "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no room picture"
command -v speech-dispatcher >/dev/null || wait_until 30 grep -q "speech is unavailable" "$work/err.txt" ||
  fail "--speak without speech-dispatcher did not say that speech is unavailable"

press() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.15
  done
}

# Five machines, then the first blackjack table (its table area starts at 58, 183).
press Tab Tab Tab Tab Tab Tab
# The popup stands 20 pixels below the table's middle (170, 258).
wait_for_pixels focus 30 $((X + 172)) $((Y + 280)) 60 20 FFFFE1 40 100 || fail "no popup at the focused table"
# The dialog, left with Escape and opened again: the host is still there.
press Return Escape
kill -0 "$lobby_pid" 2>/dev/null || fail "Escape ended zel-lobby"
press Return 3 Return
wait_until 30 grep -q '^StartGame' "$work/out.txt" || fail "no StartGame from the keys"
grep -qx 'StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3' "$work/out.txt" ||
  fail "expected StartGame for table 2001, seat 3 from the keys"
stop_lobby
echo "keyboard end-to-end: ok"
