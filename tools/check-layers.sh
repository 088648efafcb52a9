#!/usr/bin/env bash
# Checks the include graph against the build's and the layers':
#  - every #include "a/b.h" of a product file (not tests/, bench/, fuzz/,
#    examples/) names a header of its own folder or of a folder whose library
#    its folder's targets link (BUILD_DIR/layers.txt, written by the configure);
#  - no folder's targets link a layer above it:
#    host -> control -> render, link -> room -> script -> platform.
#   tools/check-layers.sh [--as FOLDER] BUILD_DIR [FILE...]
# With FILEs only those are checked; --as FOLDER checks them as if they lay in
# FOLDER (a probe of what a file there may include). Exit 1 on a violation.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/check-layers.sh [--as FOLDER] BUILD_DIR [FILE...]" >&2
  exit 2
}
as=
case "${1:-}" in
  -h | --help)
    sed -n '2,10s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  --as)
    [ $# -ge 2 ] || usage
    as=$2
    shift 2
    ;;
  -*) usage ;;
esac
[ $# -ge 1 ] || usage
build=$1
shift
layers="$build/layers.txt"
[ -f "$layers" ] || { echo "check-layers: $layers is missing (configure the build first)" >&2; exit 1; }

product=(platform script room render link control resources host demo include)
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find "${product[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
fi
for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "check-layers: $f: no such file" >&2; exit 2; }
done

# One line per include: FILE<TAB>LINE<TAB>PATH<TAB>EXISTS-BESIDE-THE-FILE
includes() {
  for f in "${files[@]}"; do
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f" /dev/null | while IFS=: read -r file line text; do
      path=${text#*\"}
      path=${path%%\"*}
      beside=0
      [ -f "$(dirname "$file")/$path" ] && beside=1
      printf '%s\t%s\t%s\t%s\n' "$file" "$line" "$path" "$beside"
    done
  done
}

includes | awk -F'\t' -v as="$as" -v layers="$layers" '
  # Rank of a folder in the layers; folders of one top (platform/*, host/*) may use each other.
  function top(f) { sub(/\/.*/, "", f); return f }
  function rank(f,  t) {
    t = top(f)
    if (t == "platform") return 0
    if (t == "script") return 1
    if (t == "room") return 2
    if (t == "render" || t == "link" || t == "resources") return 3
    if (t == "control" || f ~ /^include\/zel/) return 4
    return 5  # host, demo
  }
  # The deepest known folder holding PATH ("" when none).
  function folder_of(path,  best, f) {
    best = ""
    for (f in allowed) if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  BEGIN {
    while ((getline row < layers) > 0) {
      split(row, cols, "\t")
      allowed[cols[1]] = " " cols[2] " "
    }
    allowed["include/zel"] = " platform/com "
    bad = 0
    for (f in allowed) {
      n = split(allowed[f], deps, " ")
      for (i = 1; i <= n; i++) {
        d = deps[i]
        if (d == "" || top(d) == top(f)) continue
        # Programs (host/, demo/) may share pieces; a library only uses layers below it.
        if (rank(d) > rank(f) || (rank(d) == rank(f) && rank(f) < 5)) {
          printf "%s: its targets link %s, a layer not below it\n", f, d
          bad = 1
        }
      }
    }
  }
  {
    file = $1; line = $2; path = $3; beside = $4
    from = as != "" ? as : folder_of(file)
    if (from == "") next
    if (beside == 1 && as == "") next            # a header beside the file
    if (path == "platform/export.h") next        # the export mark, below everything
    if (path == "platform/libcxx_gaps.h") next   # what the standard library lacks, header-only, below everything
    to = folder_of(path)
    if (to == "") {
      if (path ~ /^(tests|bench|fuzz|examples)\//) {
        printf "%s:%s: includes \"%s\": product code never includes %s\n", file, line, path, top(path)
        bad = 1
      }
      next
    }
    if (to == from || index(allowed[from], " " to " ") > 0) next
    if (to == "include/zel" && rank(from) >= 3) next   # the public surface, from its own layer and above
    printf "%s:%s: includes \"%s\" of %s, which %s does not depend on\n", file, line, path, to, from
    bad = 1
  }
  END { exit bad }
' && status=0 || status=$?
if [ "$status" -eq 0 ]; then
  echo "check-layers: ok (${#files[@]} files)"
fi
exit "$status"
