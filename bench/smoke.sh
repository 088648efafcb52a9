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

# Smoke arguments of the benchmarks with a main of their own; everything else is
# a Google Benchmark binary. Helpers that a benchmark starts itself are "skip".
smoke_args() {
  case $1 in
    # A handful of lobbies for a second, not 200 for 30 s.
    casino_bench) echo --lobbies 3 --tables 20 --watch 5 --rate 20 --seconds 1 --idle 1 ;;
    casino_sync_bench) echo --lobbies 3 --tables 20 --watch 5 --syncs 1 ;;
    casino_fleet) echo --lobbies 3 --tables 5 --changes 20 ;;
    web_frame_time) echo --root "$demo" --frames 5 ;;
    # Started by casino_fleet and by bench/host/idle_cost.sh.
    casino_fleet_lobby | minimal_window) echo skip ;;
    # One iteration of each case at the smallest run time; the largest sizes
    # still run, so a case that stops being linear shows as a timeout.
    *) echo --benchmark_min_time=0.001 --benchmark_repetitions=1 ;;
  esac
}
demo=$(cd "$build" && pwd)/demo/casino

# Every folder must have built at least one binary; each binary runs once.
mapfile -t folders < <(find bench -mindepth 2 -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | sort)
status=0
ran=0
started=$SECONDS
for folder in "${folders[@]}"; do
  module=${folder#bench/}
  mapfile -t binaries < <(find "$build/bench/$module" -maxdepth 1 -type f -perm -u+x 2>/dev/null | sort)
  if [ ${#binaries[@]} -eq 0 ]; then
    echo "bench smoke: no benchmark binary built in $build/bench/$module"
    status=1
    continue
  fi
  for binary in "${binaries[@]}"; do
    name=$(basename "$binary")
    read -r -a args <<<"$(smoke_args "$name")"
    if [ "${args[0]:-}" = skip ]; then continue; fi
    log=$build/bench-smoke-$name.log
    begin=$SECONDS
    ran=$((ran + 1))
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
done
# The idle host's cost is measured by a script around two programs; one second each.
if [ -x "$build/bench/host/minimal_window" ] && command -v Xvfb >/dev/null 2>&1; then
  log=$build/bench-smoke-idle_cost.log
  ran=$((ran + 1))
  if timeout --kill-after=10 "$limit" bench/host/idle_cost.sh "$build/host/zel-lobby/zel-lobby" \
    "$build/bench/host/minimal_window" 1 >"$log" 2>&1; then
    echo "bench smoke: idle_cost.sh ran"
  else
    echo "bench smoke: idle_cost.sh failed; see $log"
    tail -20 "$log"
    status=1
  fi
fi
echo "bench smoke: $ran benchmarks of ${#folders[@]} folders in $((SECONDS - started))s"
exit $status
