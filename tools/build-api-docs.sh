#!/usr/bin/env bash
# Builds the C API reference (Doxygen) into DIR (default: build/api-docs) and
# fails on any Doxygen warning, an undocumented function, member or parameter
# among them.
#
#   tools/build-api-docs.sh [--help] [--version] [DIR]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case "${1:-}" in
  -h | --help)
    echo "usage: tools/build-api-docs.sh [DIR]   the C API reference into DIR (default: build/api-docs)"
    exit 0
    ;;
  --version)
    echo "build-api-docs 1"
    exit 0
    ;;
  -*)
    echo "build-api-docs: error: unknown option '$1'" >&2
    exit 2
    ;;
esac
if [ $# -gt 1 ]; then
  echo "build-api-docs: error: one output folder at most" >&2
  exit 2
fi
out="${1:-$here/build/api-docs}"
if ! command -v doxygen > /dev/null; then
  echo "build-api-docs: error: doxygen is not installed (./install-deps.sh installs it)" >&2
  exit 1
fi

# The SDL backend's header joins the reference once it exists.
headers=()
for header in include/zel/zel.h include/zel/zel_sdl.h; do
  if [ -f "$here/$header" ]; then headers+=("$here/$header"); fi
done
mkdir -p "$out"
cd "$here"
ZEL_API_HEADERS="${headers[*]}" ZEL_API_DOCS_OUT="$out" ZEL_SOURCE_DIR="$here" doxygen docs/api/Doxyfile
echo "build-api-docs: $out/html/index.html"
