#!/usr/bin/env bash
# An example host (examples/c-host, examples/qt-host) on an empty casino floor
# under a virtual X display: a click on the first blackjack table opens its
# dialog, a click on seat 3 starts the game, which the host prints.
#   example_e2e.sh HOST CASINO_DIR WINDOW_TITLE
set -euo pipefail
host=$(realpath "$1")
casino=$(realpath "$2")
title=$3
# x_session.sh wants these names; the examples do not use them.
lobby=$host
check=/bin/true
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"

start_x 1280x1024 -dpi 96
(cd "$work" && exec "$host" "$casino" none >"$work/out.txt" 2>"$work/err.txt") &
lobby_pid=$!
find_window() {
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q IsViewable
}
wait_until 60 find_window || fail "no window named '$title'"
# The first frame is up once the window shows more than black.
sleep 2
xdotool mousemove --window "$window" 172 282 click 1
sleep 1
xdotool mousemove --window "$window" 400 290 click 1
wait_until 30 grep -q '^StartGame' "$work/out.txt" || fail "no StartGame from $(basename "$host")"
grep -qx 'StartGame 2 /TABLE:2001 /SEAT:3' "$work/out.txt" || fail "expected StartGame 2 /TABLE:2001 /SEAT:3"
kill "$lobby_pid" 2>/dev/null || true
wait "$lobby_pid" 2>/dev/null || true
lobby_pid=
stop_x
echo "$(basename "$host"): ok"
