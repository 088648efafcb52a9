#!/usr/bin/env bash
# End to end: the reference host on the demo casino under a virtual X display,
# first without a window manager (as a bare kiosk would run it), then under one.
#   1. --scale auto on a 96 DPI display: the window at scale 1; the popup appears
#      next to the pointer over a blackjack table (its pixels on the screen
#      where the lobby placed it) and stays, the lobby's window keeps the
#      keyboard focus, the popup goes when the pointer leaves; S saves
#      zel-lobby-1.png in the current directory and says so; a click on the
#      table opens its dialog and a click on seat 3 starts the game.
#   2. --scale auto on a 192 DPI display (and on a 96 DPI one whose desktop
#      asks for 192 with Xft.dpi): a window twice the size, the popup
#      twice the size at twice the offset, and the same clicks give the same
#      command text; with sound on, stderr says at most that there is no sound
#      device. --scale 1 there keeps the window at the lobby's size.
#   3. A casino folder without a room: the error names the file, the notice is
#      shown, and zel-lobby exits with status 1 once it is acknowledged.
#   4. --watch and F2 on a copy of the demo casino (see below).
#   5. Under a window manager (openbox), at scales 1 and 2: the popup as in 1,
#      above the managed lobby window, never focused, gone when the pointer
#      leaves the window.
set -euo pipefail
lobby=$(realpath "$1")
check=$(realpath "$2")
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"

# A 24-bit BMP of 800 x 465 whose every byte is the octal $2 (a grey).
grey_bmp() {
  {
    printf 'BM\x96\x07\x11\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x20\x03\x00\x00\xd1\x01\x00\x00'
    printf '\x01\x00\x18\x00\x00\x00\x00\x00\x60\x07\x11\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'
    head -c $((800 * 465 * 3)) /dev/zero | tr '\0' "\\$2"
  } >"$1.new" && mv "$1.new" "$1"
}

# The popup's face colour (0xE1FFFF as the window system writes it: blue E1).
popup=FFFFE1

# The whole lobby shows a room picture (its first frame is up).
wait_for_room() { wait_for_pixels room 60 "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no room picture ($1)"; }

# Where the popup's face is at scale $1 for the pointer at (170, 280): it stands
# at the pointer, 20 lobby pixels lower; its face inside the border.
popup_face() { echo $((X + 172 * $1)) $((Y + 302 * $1)) $((60 * $1)) $((20 * $1)) $popup; }

lobby_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }

# Points at the first blackjack table and waits for its popup, which then stays.
hover_table() {
  local s=$1 where=$2
  # shellcheck disable=SC2046
  set -- $(popup_face "$s")
  xdotool mousemove --window "$window" $((170 * s)) $((280 * s))
  wait_for_pixels popup 30 "$@" 40 100 || fail "no popup $where"
  # A popup that took the focus, or was stacked under the lobby, would go again at once.
  for _ in 1 2 3 4 5; do shot_passes popup "$@" 40 100 || fail "the popup did not stay $where"; done
  lobby_focused || fail "the popup took the keyboard focus $where"
}

popup_gone() {
  local where=$2
  # shellcheck disable=SC2046
  wait_for_pixels away 30 $(popup_face "$1") 0 5 || fail "the popup stayed after the pointer left $where"
}

# Hover, popup, pointer away, click table, click seat 3, at scale $1 (lobby pixels times $1).
play_table() {
  local s=$1 where=$2
  wait_for_room "$where"
  hover_table "$s" "$where"
  xdotool mousemove --window "$window" $((400 * s)) $((60 * s))
  popup_gone "$s" "$where"
  # Click the table: its dialog opens, its buttons' row over what was still
  # floor; seat 3 of the blackjack layout starts the game.
  shot floor
  xdotool mousemove --window "$window" $((172 * s)) $((282 * s)) click 1
  wait_for_pixels dialog 30 $((X + 190 * s)) $((Y + 412 * s)) $((100 * s)) $((12 * s)) \
    --changed-from "$work/floor.xwd" 60 || fail "no dialog $where"
  xdotool mousemove --window "$window" $((400 * s)) $((290 * s)) click 1
  wait_until 30 grep -q '^StartGame' "$work/out.txt" || fail "no StartGame $where"
  grep -qx 'StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3' "$work/out.txt" ||
    fail "expected StartGame for table 2001, seat 3 $where"
  "$check" "$work/dialog.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT" >/dev/null || fail "no room picture under the dialog $where"
}

start_x 1920x1200 -dpi 96

# 1. Scale auto at 96 DPI: 1.
start_lobby
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 465 ] || fail "window $WIDTH x $HEIGHT at 96 DPI"
wait_for_room "at scale 1"
xdotool key s
wait_until 30 grep -q '^snapshot' "$work/out.txt" || fail "S reported no snapshot"
grep -qx 'snapshot zel-lobby-1.png' "$work/out.txt" || fail "S did not report zel-lobby-1.png"
[ -s "$work/run/zel-lobby-1.png" ] || fail "S wrote no zel-lobby-1.png in the current directory"
play_table 1 "at scale 1"
stop_lobby
echo "scale 1: ok"

# 3. No room in the casino folder.
mkdir -p "$work/empty"
start_lobby --root "$work/empty"
wait_until 30 grep -q 'cannot read' "$work/err.txt" || fail "no error for the room"
grep -qx "zel-lobby: error: cannot read scripts/room.dsc in $work/empty" "$work/err.txt" || fail "wrong error for the room"
wait_for_pixels notice 30 $((X + 140)) $((Y + 371)) 520 70 101820 20 100 || fail "no notice shown"
kill -0 "$lobby_pid" 2>/dev/null || fail "zel-lobby did not wait for the notice"
xdotool key Return  # to the focused window, the lobby's
status=0
wait "$lobby_pid" || status=$?
lobby_pid=
[ "$status" = 1 ] || fail "status $status for a missing room, expected 1"
wait_until 30 no_lobby_window || fail "the lobby's window stayed after it ended"
echo "missing room: ok"

# 4. A copy of the demo casino (the third argument) with --watch: F2 outlines the
#    tables; a changed floor picture is shown; a script broken by a missing ';'
#    leaves that room on the screen and its error on stderr.
if [ -n "${3:-}" ]; then
  cp -r "$3" "$work/casino"
  start_lobby --scale 1 --root "$work/casino" --watch
  wait_for_room "with --watch"
  xdotool key F2
  # The top edge of the first blackjack table's area, (58, 183) to (282, 183).
  wait_for_pixels overlay 30 $((X + 70)) $((Y + 183)) 200 1 FFE000 90 100 || fail "F2 drew no table outline"
  grey_bmp "$work/casino/pics/floor.bmp" 300
  wait_for_pixels reloaded 30 $((X + 20)) $((Y + 120)) 30 30 C0C0C0 90 100 || fail "the changed picture is not shown"
  sed -i 's/^\(const Tables .*\);/\1/' "$work/casino/scripts/room.dsc"
  grey_bmp "$work/casino/pics/floor.bmp" 100
  wait_until 30 grep -q "the room shown stays" "$work/err.txt" || fail "the broken script was not refused"
  grep -q "scripts/room.dsc:[0-9]*: error: const Tables: runs into" "$work/err.txt" || fail "no error for the broken script"
  shot kept
  "$check" "$work/kept.xwd" $((X + 20)) $((Y + 120)) 30 30 C0C0C0 90 100 >/dev/null || fail "the last good room was not kept"
  stop_lobby
  echo "watch and overlay: ok"
fi
# A desktop that asks for twice the font size (Xft.dpi) on a screen of 96 DPI: scale 2.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
start_lobby
[ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 930 ] || fail "window $WIDTH x $HEIGHT for Xft.dpi 192"
stop_lobby
echo "Xft.dpi: ok"
stop_x

# 2. Scale auto at 192 DPI: 2, with sound on: without a device, one line says
#    so and no audio library speaks.
start_x 1920x1200 -dpi 192
sound=--effects-volume=-3 start_lobby
[ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 930 ] || fail "window $WIDTH x $HEIGHT at 192 DPI"
if grep -v -x 'zel-lobby: no sound device: sound off' "$work/err.txt"; then fail "more than one line about sound"; fi
play_table 2 "at scale 2"
stop_lobby
start_lobby --scale 1
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 465 ] || fail "window $WIDTH x $HEIGHT with --scale 1 at 192 DPI"
stop_lobby
stop_x
echo "scale 2: ok"

# 5. Under a window manager, which frames, places and focuses the lobby's window.
start_x 1920x1200 -dpi 96
start_wm
for s in 1 2; do
  start_lobby --scale $s
  wait_for_room "under the window manager at scale $s"
  wait_until 30 lobby_focused || fail "the window manager did not focus the lobby at scale $s"
  hover_table $s "under the window manager at scale $s"
  xdotool mousemove 2 2  # off the lobby's window
  popup_gone $s "under the window manager at scale $s, for the pointer out of the window"
  play_table $s "under the window manager at scale $s"
  stop_lobby
done
stop_x
echo "window manager: ok"
echo "end-to-end: ok"
