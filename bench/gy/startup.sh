#!/usr/bin/env bash
# Start-up of the lobby on the demo casino beside its anchor, in one run:
# zel-session playing `init 1` and `paint` (process start to exit: the room
# loaded with every picture and sound, one frame drawn) against one
# ImageMagick process decoding the casino's pictures. Rounds alternate the
# two so that both see the same machine load; the medians are printed.
#
#   bench/gy/startup.sh BUILD_DIR [ROUNDS] [OTHER_BUILD_DIR]
#
# BUILD_DIR is a build (Release) with zel-session and the demo casino built;
# OTHER_BUILD_DIR, when given, is measured in the same rounds (e.g. a build of
# an earlier commit).
set -euo pipefail
if [ $# -lt 1 ] || [ "$1" = --help ]; then
  echo "usage: bench/gy/startup.sh BUILD_DIR [ROUNDS] [OTHER_BUILD_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
rounds=${2:-20}
other=${3:+$(cd "$3" && pwd)}
casino=$build/demo/casino
for b in "$build" ${other:+"$other"}; do
  if [ ! -x "$b/host/zel-session/zel-session" ] || [ ! -d "$b/demo/casino" ]; then
    echo "startup: $b lacks zel-session or demo/casino (build the zel-session and demo_casino targets)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'init 1\npaint\n' >"$work/start.session"
mapfile -t pictures < <(find "$casino" -type f \( -iname '*.bmp' -o -iname '*.png' -o -iname '*.ms8' \) | sort)

ms() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
session() {  # build -> milliseconds of one run
  local start end
  start=$(ms)
  "$1/host/zel-session/zel-session" --root "$1/demo/casino" "$work/start.session" >/dev/null
  end=$(ms)
  echo $(((end - start) / 1000))
}
: >"$work/lobby"
: >"$work/other"
: >"$work/magick"
for ((i = 0; i < rounds; i++)); do
  session "$build" >>"$work/lobby"
  [ -z "$other" ] || session "$other" >>"$work/other"
  start=$(ms)
  convert "${pictures[@]}" null:
  end=$(ms)
  echo $(((end - start) / 1000)) >>"$work/magick"
done
lobby=$(median <"$work/lobby")
magick=$(median <"$work/magick")
echo "pictures: ${#pictures[@]} files; rounds: $rounds; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ImageMagick decoding them (one convert process): $((${magick%.*} / 1000)).$(printf '%03d' $((${magick%.*} % 1000))) ms median"
echo "zel-session init + paint ($build): $((${lobby%.*} / 1000)).$(printf '%03d' $((${lobby%.*} % 1000))) ms median" \
  "= $(awk -v a="$lobby" -v b="$magick" 'BEGIN {printf "%.2f", a / b}') x"
if [ -n "$other" ]; then
  before=$(median <"$work/other")
  echo "zel-session init + paint ($other): $((${before%.*} / 1000)).$(printf '%03d' $((${before%.*} % 1000))) ms median" \
    "= $(awk -v a="$before" -v b="$magick" 'BEGIN {printf "%.2f", a / b}') x"
fi
