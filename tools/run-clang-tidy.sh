#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the product code: every
# .cpp the build compiles outside tests/, bench/ and fuzz/, and the product
# headers they include. Prints the findings; exits non-zero when there is any.
#
#   cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++   # writes compile_commands.json
#   tools/run-clang-tidy.sh build-clang                 # the whole product code
#   tools/run-clang-tidy.sh build-clang platform host   # only these folders
#
# A clang build's database fits clang-tidy best; a GCC one works too. Generated
# sources need not be built first. test.sh runs it on the whole product code
# after the clang build (about 4.5 CPU minutes: 2 min 20 s pinned to 2 cores).
#
#   CLANG_TIDY      clang-tidy binary (default clang-tidy)
#   ZEL_TIDY_JOBS   parallel clang-tidy processes (default: the number of cores)
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [FOLDER...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
database=$build/compile_commands.json
if [ ! -f "$database" ]; then
  echo "run-clang-tidy: no $database (configure that build with CMake first)" >&2
  exit 2
fi
clang_tidy=${CLANG_TIDY:-clang-tidy}
if ! command -v "$clang_tidy" >/dev/null 2>&1; then
  echo "run-clang-tidy: $clang_tidy not found (install-deps.sh installs it)" >&2
  exit 2
fi

product='platform|host|demo|script|room|render|link|control|resources'
folders=$product
if [ $# -gt 0 ]; then
  folders=$(IFS='|'; echo "$*")
fi

# The sources the build compiles, as the database names them.
mapfile -t files < <(grep -o '"file": "[^"]*"' "$database" | sed 's/^"file": "\(.*\)"$/\1/' \
                       | grep -E "^$root/($folders)/" | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "run-clang-tidy: no sources of $folders in $database" >&2
  exit 2
fi

echo "run-clang-tidy: ${#files[@]} files"
# Findings are errors, so a clang-tidy run that finds one exits non-zero. The
# per-file count of warnings in system and filtered headers is dropped.
set +e
printf '%s\0' "${files[@]}" \
  | xargs -0 -n 1 -P "${ZEL_TIDY_JOBS:-$(nproc)}" "$clang_tidy" -p "$build" --quiet --warnings-as-errors='*' \
      --header-filter="^$root/($product)/.*\.h$" 2>&1 \
  | grep -Ev '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$'
status=${PIPESTATUS[1]}
set -e
if [ "$status" -ne 0 ]; then
  echo "run-clang-tidy: findings above"
  exit 1
fi
echo "run-clang-tidy: no findings"
