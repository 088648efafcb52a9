#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly; a finding (crash,
# sanitizer report, leak, one input taking longer than the time limit) fails
# the run. The limit is a few seconds, so handling that is not linear in its
# input shows up on the long texts the component-text target makes.
# Skipped when clang is not installed.
#
#   ZEL_FUZZ_SECONDS  seconds per fuzzer (default 10; the corpus in fuzz/corpus
#                     carries what earlier runs found)
#   ZEL_FUZZ_BUILD    build directory (default build-fuzz)
#   ZEL_FUZZ_ONLY     run only the fuzzers whose names match this regex
#   ZEL_FUZZ_SEED     libFuzzer seed (default 1, so runs repeat; 0: random)
#   ZEL_FUZZ_TIMEOUT  seconds one input may take (default 5; 30 for pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz smoke: clang++ not found, skipped"
  exit 0
fi
seconds=${ZEL_FUZZ_SECONDS:-10}
build=${ZEL_FUZZ_BUILD:-build-fuzz}
only=${ZEL_FUZZ_ONLY:-.}
started=$SECONDS
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEL_FUZZ=ON -DZEL_TESTS=OFF -DZEL_BENCH=OFF >/dev/null

# Only the fuzzers and what they link: this tree is a second, clang-built copy,
# and the hosts, the demo and the message library are of no use to it.
mapfile -t fuzzers < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' \
                        | grep -E -- "$only" | sort -u)
if [ "${#fuzzers[@]}" -eq 0 ]; then
  echo "fuzz smoke: no fuzz targets configured"
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${fuzzers[@]}"
echo "fuzz smoke: built ${#fuzzers[@]} fuzzers in $((SECONDS - started))s"

status=0
for name in "${fuzzers[@]}"; do
  fuzzer=$(find "$build/fuzz" -type f -name "$name" -perm -u+x | head -1)
  if [ -z "$fuzzer" ]; then
    echo "fuzz smoke: $name was not built"
    status=1
    continue
  fi
  corpus_src=fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$corpus_src" ] && cp -r "$corpus_src"/. "$work"/
  # Whole component texts up to 1 MiB; everything else up to 64 KiB. One input
  # may take 5 s, a picture 30 s: a few hundred bytes of run-length data can
  # describe 100 million pixels, whose decoding (linear work) takes seconds in
  # this instrumented build.
  max_len=65536
  timeout=${ZEL_FUZZ_TIMEOUT:-5}
  extra=()
  case $name in
    fuzz_component_texts) max_len=1048576 ;;
    fuzz_picture) timeout=${ZEL_FUZZ_TIMEOUT:-30} ;;
  esac
  # The whole-lobby targets touch some 20 000 features an input; libFuzzer's
  # entropic bookkeeping over them cost a quarter of their executions.
  case $name in
    fuzz_component_texts | fuzz_lobby_drive) extra=(-entropic=0) ;;
  esac
  echo "fuzz smoke: $name for ${seconds}s"
  # Its scratch files go under a TMPDIR of its own, which must be empty afterwards.
  scratch=$(mktemp -d)
  # A fixed seed makes the run repeatable: CI explores the inputs a developer's
  # run explored (ZEL_FUZZ_SEED=0 lets libFuzzer pick one).
  # Leaks known in the system's libraries (fuzz/lsan_suppressions.txt) are not findings.
  if ! TMPDIR=$scratch LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
       "$fuzzer" -seed="${ZEL_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
       -timeout="$timeout" "${extra[@]}" \
       -artifact_prefix="$build/$name-" "$work" >"$build/$name.log" 2>&1; then
    echo "fuzz smoke: $name found a problem; see $build/$name.log (input saved as $build/$name-*)"
    tail -40 "$build/$name.log"
    status=1
  else
    grep -E '^(Done|#[0-9]+ *DONE)' "$build/$name.log" | tail -1 || true
    if [ -n "$(ls -A "$scratch")" ]; then
      echo "fuzz smoke: $name left files behind in its temporary directory:"
      ls -A "$scratch"
      status=1
    fi
  fi
  rm -rf "$work" "$scratch"
done
echo "fuzz smoke: finished in $((SECONDS - started))s"
exit $status
