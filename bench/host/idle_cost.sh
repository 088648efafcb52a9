#!/usr/bin/env bash
# The CPU an idle host costs, as a share of one core: zel-lobby on the demo
# casino (no input, sound off) and the minimal SDL2 window (minimal_window.c),
# side by side on one virtual X display, read from /proc/PID/stat (user +
# system time) over the same SECONDS after a few seconds of start-up.
#   idle_cost.sh ZEL_LOBBY MINIMAL_WINDOW [SECONDS] [LABEL=ZEL_LOBBY]...
# Further LABEL=PROGRAM pairs (another build's zel-lobby) are measured beside them.
set -euo pipefail
lobby=$1
minimal=$2
seconds=${3:-60}
shift 3 || shift $#
settle=5
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do grep -q '[0-9]' "$work/display" && break; sleep 0.1; done
export DISPLAY=:$(tr -dc 0-9 <"$work/display")

names=(minimal_window zel-lobby)
"$minimal" &
pids+=($!)
"$lobby" --mute --quit-after $(((settle + seconds + 5) * 1000)) >/dev/null 2>&1 &
pids+=($!)
for pair in "$@"; do
  names+=("${pair%%=*}")
  "${pair#*=}" --mute --quit-after $(((settle + seconds + 5) * 1000)) >/dev/null 2>&1 &
  pids+=($!)
done
sleep "$settle"

# utime + stime in clock ticks (fields 14 and 15, counted after the command's name).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
start=()
for pid in "${pids[@]}"; do start+=("$(ticks "$pid")"); done
began=$(date +%s.%N)
sleep "$seconds"
elapsed=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
hz=$(getconf CLK_TCK)
printf '%-22s %10s %10s\n' program "CPU s" "% of core"
for i in "${!pids[@]}"; do
  used=$(($(ticks "${pids[$i]}") - ${start[$i]}))
  awk -v name="${names[$i]}" -v used="$used" -v hz="$hz" -v t="$elapsed" \
    'BEGIN { printf "%-22s %10.2f %10.3f\n", name, used / hz, 100 * used / hz / t }'
done
