#!/usr/bin/env bash
# Checks what the built libzel.so shows to its hosts:
#  - its dynamic symbol table holds only the C API (zel_*), the four component
#    entry points, the version record and the resource table;
#  - its ABI, as abidw describes it, is compatible with the recorded baseline
#    abi/libzel.abi (abidiff): an incompatible change (a symbol gone, a type
#    changed under a symbol) fails, a new symbol is reported and passes.
#   tools/check-abi.sh [--update] BUILD_DIR
# --update records the built library's ABI as the new baseline instead.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/check-abi.sh [--update] BUILD_DIR" >&2
  exit 2
}
update=0
build=
for arg in "$@"; do
  case "$arg" in
    --update) update=1 ;;
    -h | --help)
      sed -n '2,10s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    -*) usage ;;
    *) [ -z "$build" ] || usage; build=$arg ;;
  esac
done
[ -n "$build" ] || usage

baseline=abi/libzel.abi
library=$(find "$build/control/module" -maxdepth 1 -name 'libzel.so.*.*' -type f | head -n 1)
fail() { echo "check-abi: $*" >&2; exit 1; }
[ -n "$library" ] || fail "no libzel.so in $build/control/module (build it first)"
for tool in nm abidw abidiff; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (install-deps.sh installs binutils and abigail-tools)"
done

# The exported symbols: every defined dynamic symbol must be one of these.
unexpected=$(nm -D --defined-only "$library" | awk '{print $NF}' |
  grep -vE '^(zel_[A-Za-z0-9_]+|DllRegisterServer|DllUnregisterServer|DllGetClassObject|DllCanUnloadNow)$' || true)
[ -z "$unexpected" ] || fail "$library exports symbols beyond the C API and the entry points:
$unexpected"
for required in DllRegisterServer DllUnregisterServer DllGetClassObject DllCanUnloadNow zel_version_info \
  zel_resource_table; do
  nm -D --defined-only "$library" | awk '{print $NF}' | grep -qx "$required" || fail "$library does not export $required"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zel-abi.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The exported symbols and the types they reach, without paths or source lines,
# so the description does not depend on where or by which compiler it was built.
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --exported-interfaces-only --out-file "$work/libzel.abi" "$library" ||
  fail "abidw could not describe $library"

if [ "$update" = 1 ]; then
  mkdir -p abi
  cp "$work/libzel.abi" "$baseline"
  echo "check-abi: recorded $baseline from $library"
  exit 0
fi

[ -f "$baseline" ] || fail "$baseline is missing (tools/check-abi.sh --update BUILD_DIR records it)"
status=0
abidiff --no-show-locs "$baseline" "$work/libzel.abi" >"$work/report" 2>&1 || status=$?
# abidiff's status is a bit set: 1 error, 2 usage error, 4 a change, 8 an incompatible change.
if [ $((status & 3)) -ne 0 ]; then
  cat "$work/report" >&2
  fail "abidiff failed on $baseline and $library"
fi
if [ $((status & 8)) -ne 0 ]; then
  cat "$work/report" >&2
  fail "$library is not compatible with $baseline (an intended break: tools/check-abi.sh --update, and a new major)"
fi
if [ $((status & 4)) -ne 0 ]; then
  cat "$work/report"
  echo "check-abi: compatible additions to $baseline (record them with --update)"
fi
echo "check-abi: ok ($(nm -D --defined-only "$library" | wc -l) symbols)"
