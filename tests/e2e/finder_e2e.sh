#!/usr/bin/env bash
# End to end with the table finder, by keyboard alone, under a window manager
# (openbox): F3 opens the finder over the casino floor, Right twice steps its
# game filter from every game through blackjack to poker, Down and Enter
# choose the second poker row (after Space starred the first, kept in the
# file --favourites names), and the lobby goes to the salon with that
# table's dialog open; a digit and Enter take a free seat there, and the host
# prints the StartGame of that table and seat.
#
# A copy of the demo casino whose first poker table (4001, seven chairs) has
# four players at start, and whose players come and go a hundred times slower
# than the demo's: the poker rows stay 4002 (five free) then 4001 (three free)
# for the whole run.
set -euo pipefail
lobby=$(realpath "$1")
check=$(realpath "$2")
demo=$(realpath "$3")
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"

cp -r "$demo" "$work/casino"
printf 'seat 4001 %d Player%d 1\n' 1 1 2 2 3 3 4 4 >>"$work/casino/data/casino.txt"

start_x 1280x1024 -dpi 96
start_wm
# Off the window: no table's popup, no arrow's label.
xdotool mousemove 1270 1010
# --favourites stands for the environment's store, which must stay untouched.
export ZEL_FAVOURITES="$work/default-favourites"
start_lobby --scale 1 --rate 0.01 --root "$work/casino" --favourites "$work/favourites"
wait_for_pixels room 60 "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no room picture"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

press() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.15
  done
}

# The finder's rows start 62 pixels below its top (60, 30) and are 22 high:
# five rows for every game, two for poker, the last three then blank.
press F3
wait_for_pixels finder 30 $((X + 60)) $((Y + 30)) 680 400 --changed-from "$work/room.xwd" 30 ||
  fail "F3 did not open the finder"
press Right Right
wait_for_pixels poker 30 $((X + 60)) $((Y + 136)) 680 66 --changed-from "$work/finder.xwd" 2 ||
  fail "Right, Right did not filter the finder to the poker tables"
"$check" "$work/poker.xwd" $((X + 60)) $((Y + 92)) 680 44 --changed-from "$work/finder.xwd" 1 >/dev/null ||
  fail "the first two rows did not change to the poker tables"

# Space stars the first row (4002) in the file --favourites names.
press space
wait_until 30 grep -qx 4002 "$work/favourites" || fail "Space did not keep table 4002 in --favourites' file"
[ ! -e "$ZEL_FAVOURITES" ] || fail "the default store was written despite --favourites"

# The second row: table 4001 in the salon. Its dialog covers most of the lobby.
press Down Return
wait_for_pixels dialog 30 "$X" "$Y" "$WIDTH" "$HEIGHT" --changed-from "$work/poker.xwd" 40 ||
  fail "Enter on a row did not open its table's dialog"
kill -0 "$lobby_pid" 2>/dev/null || fail "zel-lobby ended"
# Past the short lock on input after a room change.
sleep 0.5
press 6 Return
wait_until 30 grep -q '^StartGame' "$work/out.txt" || fail "no StartGame from the table the finder opened"
grep -qx 'StartGame GameNo=4 commandText=/TABLE:4001 /SEAT:6' "$work/out.txt" ||
  fail "expected StartGame for table 4001, seat 6: the finder's second poker row"
stop_lobby
stop_x
echo "finder end-to-end: ok"
