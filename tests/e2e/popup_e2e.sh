#!/usr/bin/env bash
# End to end under a window manager (openbox) on a 1280 x 1024 screen:
#   1. --scale 2 asks for a window larger than the screen: it opens smaller,
#      its shape kept, fully on the screen.
#   2. On a copy of the demo casino whose second blackjack table reaches the
#      lobby's bottom-right corner: its popup, kept inside the lobby, lies
#      under the pointer there; a click on the popup goes through it to the
#      lobby, whose table dialog opens.
#   3. Widened, the window shows the lobby between black bars.
set -euo pipefail
lobby=$(realpath "$1")
check=$(realpath "$2")
demo=$(realpath "$3")
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"

start_x 1280x1024 -dpi 96
start_wm

# 1. Scale 2 on a screen too small for it.
start_lobby --scale 2
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "window $WIDTH x $HEIGHT at $X, $Y is not fully on the 1280 x 1024 screen"
[ "$WIDTH" -le 1280 ] && [ "$WIDTH" -gt 800 ] || fail "window $WIDTH x $HEIGHT at scale 2 on 1280 x 1024"
stop_lobby
echo "scale 2 on 1280 x 1024: ok"

# 2. The second blackjack table moved to the bottom-right corner (576, 315 to
#    800, 465), the roulette table above it made shorter and the arrow moved
#    out of its way.
cp -r "$demo" "$work/casino"
sed -i -e 's/^vect2 Blackjack2Area .*/vect2 Blackjack2Area : at (576, 315);/' \
  -e 's/^vect2 Roulette1Size .*/vect2 Roulette1Size : at (235, 100);/' \
  -e 's/^vect2 ToSalonPos .*/vect2 ToSalonPos : at (300, 400);/' "$work/casino/scripts/room.dsc"
start_lobby --scale 1 --root "$work/casino"
wait_for_pixels room 60 "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no room picture"
xdotool mousemove --window "$window" 400 60
sleep 0.5
shot floor
xdotool mousemove --window "$window" 790 455
popup_geometry() {
  local id info
  id=$(xdotool search --name '^Casino lobby popup$' 2>/dev/null | head -1) || return 1
  [ -n "$id" ] || return 1
  info=$(xwininfo -id "$id" 2>/dev/null) || return 1
  grep -q 'IsViewable' <<<"$info" || return 1
  PX=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  PY=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  PW=$(sed -n 's/^ *Width: *//p' <<<"$info")
  PH=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
wait_until 30 popup_geometry || fail "no popup at the bottom-right table"
# The popup must lie under the pointer, or the test would prove nothing.
[ "$PX" -le $((X + 790)) ] && [ $((PX + PW)) -gt $((X + 790)) ] && [ "$PY" -le $((Y + 455)) ] &&
  [ $((PY + PH)) -gt $((Y + 455)) ] || fail "the popup ($PX, $PY, $PW x $PH) is not under the pointer"
xdotool click 1
wait_for_pixels dialog 30 $((X + 190)) $((Y + 412)) 100 12 --changed-from "$work/floor.xwd" 60 ||
  fail "the click on the popup did not reach the lobby: no dialog"
kill -0 "$lobby_pid" 2>/dev/null || fail "zel-lobby ended"
echo "click through the popup: ok"

# 3. Widened to 1000 x 465: the lobby keeps its shape, 100 pixels of black bar
#    on each side, its picture between them.
xdotool windowsize "$window" 1000 465
wait_until 30 eval 'window_geometry && [ "$WIDTH" = 1000 ]' || fail "the window was not resized"
wait_for_pixels bars 30 "$X" "$Y" 100 465 000000 99 100 || fail "no black bar left of the resized lobby"
"$check" "$work/bars.xwd" $((X + 900)) "$Y" 100 465 000000 99 100 >/dev/null || fail "no black bar on the right"
"$check" "$work/bars.xwd" $((X + 100)) "$Y" 800 465 >/dev/null || fail "no room picture between the bars"
stop_lobby
stop_x
echo "resized: ok"
