#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly; a finding fails.
# Skipped when clang is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz smoke: clang++ not found, skipped"
  exit 0
fi
seconds=${ZEL_FUZZ_SECONDS:-20}
build=${ZEL_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEL_FUZZ=ON -DZEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
shopt -s nullglob
status=0
for fuzzer in "$build"/fuzz/*/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus_src=fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$corpus_src" ] && cp -r "$corpus_src"/. "$work"/
  echo "fuzz smoke: $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
       -artifact_prefix="$build/" "$work" >"$build/$name.log" 2>&1; then
    echo "fuzz smoke: $name found a problem; see $build/$name.log"
    tail -40 "$build/$name.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
