# shellcheck shell=bash
# What the end-to-end scripts share, sourced by them: a virtual X display of
# their own (and, when asked, a window manager on it), the lobby's window,
# screenshots and polling. The sourcing script sets $lobby and $check first.
#
#   start_x 1920x1200 [XVFB OPTION]...   Xvfb on a free display; DISPLAY names it
#   start_wm                              openbox on it, waited for until it manages windows
#   stop_x                                both gone (start_x again for another display)
#   wait_until SECONDS COMMAND...         polls COMMAND until it succeeds; false at the deadline
#   start_lobby [OPTION]...               zel-lobby in $work/run; $window, $X, $Y, $WIDTH, $HEIGHT
#   stop_lobby
#   shot NAME                             the whole screen into $work/NAME.xwd
#   wait_for_pixels NAME SECONDS ARGS...  screenshots until "$check" NAME.xwd ARGS... passes

work=$(mktemp -d)
lobby_pid=
wm_pid=
xvfb_pid=
trap 'kill $lobby_pid $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

# Leaks inside the X, SDL, bus and speech libraries are not ours.
printf 'leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi\nleak:libXext\nleak:libspeechd\nleak:libglib\n' \
  >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:${LSAN_OPTIONS:-}"

touch "$work/out.txt" "$work/err.txt"
fail() {
  echo "FAIL: $*"
  echo "--- stdout"
  cat "$work/out.txt"
  echo "--- stderr"
  cat "$work/err.txt"
  exit 1
}

wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The server picks a display no other server holds and writes its number once it
# takes connections; it keeps its root properties when the last client goes.
start_x() {
  local size=$1
  shift
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp -noreset "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 60 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(tr -dc 0-9 <"$work/display")
  export DISPLAY
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_until 60 wm_running || fail "openbox did not start: $(cat "$work/wm.log")"
}

stop_x() {
  kill $wm_pid $xvfb_pid 2>/dev/null || true
  wait $wm_pid $xvfb_pid 2>/dev/null || true
  wm_pid=
  xvfb_pid=
}

lobby_window_id() {
  window=$(xdotool search --name "^Casino lobby -" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}

# Starts zel-lobby with the arguments given (in $work/run, with --mute unless
# $sound says otherwise) and waits for its window and first frame.
start_lobby() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  (cd "$work/run" && exec "$lobby" ${sound:---mute} --seed 3 --quit-after 60000 "$@" >"$work/out.txt" 2>"$work/err.txt") &
  lobby_pid=$!
  window=
  wait_until 60 lobby_window_id || fail "no lobby window"
  # The window's place on the screen (inside a window manager's frame, if any).
  wait_until 30 window_geometry || fail "no geometry for the lobby's window"
}

window_geometry() {
  local info
  info=$(xwininfo -id "$window" 2>/dev/null) || return 1
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
  grep -q 'IsViewable' <<<"$info"
}

no_lobby_window() { ! xdotool search --name "Casino lobby" >/dev/null 2>&1; }

stop_lobby() {
  kill "$lobby_pid" 2>/dev/null || true
  wait "$lobby_pid" 2>/dev/null || true
  lobby_pid=
  # The next run must not find this run's window (the server may reuse its id).
  wait_until 30 no_lobby_window || fail "the lobby's window stayed after it ended"
}

shot() { xwd -root -silent >"$work/$1.xwd"; }

shot_passes() {
  local name=$1
  shift
  shot "$name" && "$check" "$work/$name.xwd" "$@" >/dev/null 2>&1
}

wait_for_pixels() {
  local name=$1 seconds=$2
  shift 2
  wait_until "$seconds" shot_passes "$name" "$@"
}
