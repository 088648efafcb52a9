#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the test suite. A sanitizer finding fails the run.
# Then builds the suite with clang and runs it again, and runs the fuzz smoke.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh

# ZEL_CHECK_FORMAT=1 fails the run when a source file is not clang-formatted.
check_format=${ZEL_CHECK_FORMAT:-1}
if [ "$check_format" = 1 ]; then
  tools/check-format.sh
fi
# No function of the product code has a body over 80 lines.
tools/check-function-length.py

# The C API reference: a Doxygen warning (an undocumented function, member or
# parameter among them) fails the run.
tools/build-api-docs.sh "${ZEL_TEST_BUILD:-build-test}/api-docs"

build=${ZEL_TEST_BUILD:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON -DZEL_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

# The README's first command as a user runs it without a display: the optimised
# GCC build without sanitizers (warnings only optimised code shows fail here, as
# they would fail ./run.sh) and the demo tour played headless.
env -u DISPLAY -u WAYLAND_DISPLAY ./run.sh >/dev/null

# The suite again, built by clang without sanitizers: clang rejects code GCC lets
# through. lobby_e2e is left to the run above, and so is robustness_soak_tests, whose
# memory check is tuned to the sanitizer build's allocator.
if command -v clang++ >/dev/null 2>&1; then
  clang_build=${ZEL_TEST_CLANG_BUILD:-build-test-clang}
  # The benchmarks are built here too, and each runs once briefly, so none rots.
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEL_SANITIZE=OFF -DZEL_TESTS=ON -DZEL_BENCH=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  # clang-tidy with .clang-tidy's checks over the whole product code, on this
  # build's compile_commands.json; any finding fails the run.
  tools/run-clang-tidy.sh "$clang_build"
  ctest --test-dir "$clang_build" --output-on-failure -j "$jobs" "$@" -E '^(lobby_e2e|robustness_soak_tests)$'
  bench/smoke.sh "$clang_build"
  # The uninstrumented build installed into a temporary prefix: the installed
  # tour, zel-register, examples/minimal-host built against it both ways, the .deb.
  tools/check-install.sh "$clang_build"
fi

if [ -x fuzz/smoke.sh ]; then
  fuzz/smoke.sh
fi

# ---- The browser build -------------------------------------------------------
# The wasm libraries (cached in the build folder), the browser build with the
# script, room and render tests under node, and the page in headless Chromium
# against the sanitized build's zel-session snapshots. Skipped (and said so)
# where emcc or chromium is missing.
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  web_started=$SECONDS
  (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
  ZEL_WEB_BUILD=${ZEL_TEST_WEB_BUILD:-build-test-web} ZEL_WEB_TESTS=ON ZEL_WEB_JOBS=$jobs \
    ZEL_WEB_CMAKE_ARGS="-DZEL_WEB_NATIVE_BUILD=$(cd "$build" && pwd)" source tools/web/build-web.sh
  ctest --test-dir "$web_build" --output-on-failure -j "$jobs"
  echo "test.sh: the browser build and its tests took $((SECONDS - web_started)) s"
else
  echo "test.sh: emcc or chromium missing: the browser build and its tests were not run" >&2
fi
