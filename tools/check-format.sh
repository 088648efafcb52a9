#!/usr/bin/env bash
# Checks that every tracked .cpp and .h file is formatted as .clang-format says.
# Prints the files that differ and exits non-zero when there is any.
#
#   tools/check-format.sh            check the whole tree
#   tools/check-format.sh FILE...    check only these files
#
# To fix a file: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: $clang_format not found (install-deps.sh installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout; name the files to check" >&2
    exit 2
  fi
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

differ=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue  # deleted in the working copy, not yet committed
  if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    differ+=("$f")
  fi
done

if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} of ${#files[@]} files are not formatted (clang-format -i FILE fixes one):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "check-format: ok (${#files[@]} files)"
