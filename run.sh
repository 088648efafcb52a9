#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh
build=${ZEL_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
mkdir -p out
"$build"/platform/gy/gy-demo out/gy-demo.png
echo "wrote out/gy-demo.png"
