#!/usr/bin/env bash
# Runs every benchmark of a build once, briefly, so one that no longer builds,
# crashes or hangs fails the run. Figures printed here mean nothing: the
# measurements are taken as each folder's RESULTS.md says.
#
#   bench/smoke.sh BUILD_DIR
#
#   ZEL_BENCH_TIMEOUT  seconds one benchmark binary may take (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || [ "$1" = --help ]; then
  echo "usage: bench/smoke.sh BUILD_DIR   (a build configured with -DZEL_BENCH=ON)" >&2
  exit 2
fi
build=$1
limit=${ZEL_BENCH_TIMEOUT:-120}
if [ ! -d "$build/bench" ]; then
  echo "bench smoke: $build/bench not found (configure with -DZEL_BENCH=ON)" >&2
  exit 1
fi

# Each folder's CMakeLists.txt names one binary after its folder; a folder
# whose binary is missing did not build.
mapfile -t folders < <(find bench -mindepth 2 -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | sort)
status=0
started=$SECONDS
for folder in "${folders[@]}"; do
  module=${folder#bench/}
  binary=$(find "$build/bench/$module" -maxdepth 1 -type f -perm -u+x 2>/dev/null | head -1)
  if [ -z "$binary" ]; then
    echo "bench smoke: no benchmark binary built in $build/bench/$module"
    status=1
    continue
  fi
  name=$(basename "$binary")
  case $name in
    # Its own main: a handful of lobbies for a second, not 200 for 30 s.
    casino_bench) args=(--lobbies 3 --tables 20 --watch 5 --rate 20 --seconds 1 --idle 1) ;;
    # One iteration of each case at the smallest run time; the largest sizes
    # still run, so a case that stops being linear shows as a timeout.
    *) args=(--benchmark_min_time=0.001 --benchmark_repetitions=1) ;;
  esac
  log=$build/bench-smoke-$name.log
  begin=$SECONDS
  if timeout --kill-after=10 "$limit" "$binary" "${args[@]}" >"$log" 2>&1; then
    echo "bench smoke: $name ran in $((SECONDS - begin))s"
  else
    rc=$?
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
      echo "bench smoke: $name did not finish within ${limit}s; see $log"
    else
      echo "bench smoke: $name failed (exit $rc); see $log"
    fi
    tail -20 "$log"
    status=1
  fi
done
echo "bench smoke: ${#folders[@]} benchmarks in $((SECONDS - started))s"
exit $status
