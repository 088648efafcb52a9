#!/usr/bin/env bash
# The CPU an idle host costs, as a share of one core: zel-lobby on the demo
# casino (no input, sound off) and the minimal SDL2 window (minimal_window.c),
# one after the other in one run, each alone on the same virtual X display
# (alone, so each has the keyboard focus: a lobby without it holds its
# animations), read from /proc/PID/stat (user + system time) over SECONDS
# after a few seconds of start-up.
#   idle_cost.sh ZEL_LOBBY MINIMAL_WINDOW [SECONDS] [LABEL=COMMAND]...
# Further LABEL=COMMAND pairs (another build's zel-lobby, or one run through env
# with ZEL_SDL_PRESENT=surface) are measured after them.
set -euo pipefail
lobby=$1
minimal=$2
seconds=${3:-60}
shift 3 || shift $#
settle=5
work=$(mktemp -d)
pid=
trap 'kill ${pid:-} "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do grep -q '[0-9]' "$work/display" && break; sleep 0.1; done
DISPLAY=:$(tr -dc 0-9 <"$work/display")
export DISPLAY
hz=$(getconf CLK_TCK)

# utime + stime in clock ticks (fields 14 and 15, counted after the command's name).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# measure LABEL COMMAND...: one line of the table.
measure() {
  local label=$1 start began elapsed used
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle"
  start=$(ticks "$pid")
  began=$(date +%s.%N)
  sleep "$seconds"
  used=$(($(ticks "$pid") - start))
  elapsed=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  awk -v name="$label" -v used="$used" -v hz="$hz" -v t="$elapsed" \
    'BEGIN { printf "%-22s %10.2f %10.3f\n", name, used / hz, 100 * used / hz / t }'
}

printf '%-22s %10s %10s\n' program "CPU s" "% of core"
measure minimal_window "$minimal"
measure zel-lobby "$lobby" --mute
for pair in "$@"; do
  # shellcheck disable=SC2086 # a command line, e.g. "env ZEL_SDL_PRESENT=surface build/zel-lobby"
  measure "${pair%%=*}" ${pair#*=} --mute
done
