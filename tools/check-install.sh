#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it as a host developer
# would: the installed demo tour must match the recorded one byte for byte,
# zel-register must register the installed lobby, examples/minimal-host is
# built against the prefix with find_package(zel) and with pkg-config
# (zel-client) and must print the launch command of its click, every exported
# target of find_package(zel) links, the C host tests/capi/c11_host.c builds
# with gcc -std=c11 through pkg-config zel and runs, and cpack makes the .deb.
# Every installed header compiles alone (C, or C++20 for the component
# surface). First tools/check-abi.sh checks the built libzel.so's symbols and ABI.
#   tools/check-install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/check-install.sh BUILD_DIR}
source_dir=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "check-install: $*" >&2; exit 1; }

tools/check-abi.sh "$build"

cmake --install "$build" --prefix "$prefix" >/dev/null
# The tree is relocatable: everything below runs from a moved copy.
mv "$prefix" "$work/moved"
prefix="$work/moved"

# Every installed header stands alone. The component surface (component.h,
# lobby_client.h, host_context.h and the platform headers they need) is C++20;
# every other header is C (C99, and C++ too).
while IFS= read -r header; do
  case "$header" in
    zel/component.h | zel/lobby_client.h | zel/host_context.h | zel/platform/*)
      echo "#include <$header>" | c++ -std=c++20 -Wall -Werror -fsyntax-only -x c++ -I"$prefix/include" \
        -I"$prefix/include/zel" - || fail "include/$header does not compile alone (C++20)"
      ;;
    *)
      echo "#include <$header>" | gcc -std=c99 -Wall -Wextra -Werror -fsyntax-only -x c -I"$prefix/include" - ||
        fail "include/$header is not a C header"
      echo "#include <$header>" | c++ -std=c++11 -Wall -Werror -fsyntax-only -x c++ -I"$prefix/include" - ||
        fail "include/$header does not compile as C++"
      ;;
  esac
done < <(cd "$prefix/include" && find zel -name '*.h' | sort)

version=$("$prefix/bin/zel-lobby" --version)
[ "$version" = "zel-lobby $(sed -n 's/^project(zel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "zel-lobby --version says '$version'"

cmake -DSESSION_BIN="$prefix/bin/zel-session" -DDEMO_DIR="$prefix/share/zel/casino" -DSOURCE_DIR="$source_dir" \
  -DWORK_DIR="$work/tour" -P tests/session/tour_golden.cmake

for data in casino/scripts/room.dsc sessions/tour.session messages/messages.txt typelib/ZELLib.txt; do
  [ -s "$prefix/share/zel/$data" ] || fail "share/zel/$data is missing"
done

export ZEL_REGISTRY="$work/registry"
"$prefix/bin/zel-register" register >/dev/null
"$prefix/bin/zel-register" list | grep -x "class {[-0-9A-F]*} ZEL.ZELCtrl.1 $prefix/lib/libzel.so.5" >/dev/null ||
  fail "zel-register did not register $prefix/lib/libzel.so.5"

# The installed reference host plays the installed demo (the lobby in-process
# through the C API, no registry); ZEL_DATA_DIR moves the data elsewhere.
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a "$prefix/bin/zel-lobby" --mute --quit-after 500 >/dev/null 2>"$work/lobby.log" ||
    { cat "$work/lobby.log" >&2; fail "the installed zel-lobby did not run the installed demo"; }
  if ZEL_DATA_DIR="$work/nowhere" xvfb-run -a "$prefix/bin/zel-lobby" --mute --quit-after 500 >/dev/null 2>"$work/lobby.log" ||
    ! grep "$work/nowhere/casino" "$work/lobby.log" >/dev/null; then
    fail "zel-lobby did not look for the casino in ZEL_DATA_DIR"
  fi
fi

expected="StartGame 22 /SUBTYPE:101"
cmake -S examples/minimal-host -B "$work/host-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host-cmake" >/dev/null
out=$("$work/host-cmake/minimal-host" "$prefix/share/zel/casino")
[ "$out" = "$expected" ] || fail "minimal-host (find_package) printed '$out', not '$expected'"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++20 examples/minimal-host/main.cpp -o "$work/minimal-host-pc" $(pkg-config --cflags --libs zel-client) \
  -Wl,-rpath,"$(pkg-config --variable=libdir zel-client)"
out=$("$work/minimal-host-pc" "$prefix/share/zel/casino")
[ "$out" = "$expected" ] || fail "minimal-host (pkg-config) printed '$out', not '$expected'"

# find_package(zel) alone finds what every exported target needs, the network
# casino's libnats among them; its pkg-config file links too.
mkdir -p "$work/targets"
cat >"$work/targets/main.cpp" <<'EOF'
#include <zel/platform/casino_nats/casino_settings.h>
int main() { return zel::casino::ValidCasinoName("zel_demo") ? 0 : 1; }
EOF
cat >"$work/targets/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(targets LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(zel 5 REQUIRED)
add_executable(casino-host main.cpp)
target_link_libraries(casino-host PRIVATE zel::casino-nats zel::zel zel::client zel::platform)
EOF
cmake -S "$work/targets" -B "$work/targets/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/targets.log" 2>&1 ||
  { cat "$work/targets.log" >&2; fail "find_package(zel) with every target failed"; }
cmake --build "$work/targets/build" >"$work/targets.log" 2>&1 ||
  { cat "$work/targets.log" >&2; fail "a host of zel::casino-nats did not build"; }
"$work/targets/build/casino-host" || fail "the host of zel::casino-nats (find_package) failed"
# shellcheck disable=SC2046
c++ -std=c++20 "$work/targets/main.cpp" -o "$work/casino-host-pc" $(pkg-config --cflags --libs zel-casino-nats) \
  -Wl,-rpath,"$prefix/lib"
"$work/casino-host-pc" || fail "the host of zel-casino-nats (pkg-config) failed"

# The C API from C: once include/zel/zel.h exists, so must its C11 host, and
# it builds and runs against the installed tree.
c_host=tests/capi/c11_host.c
if [ -f include/zel/zel.h ] || [ -f "$c_host" ]; then
  [ -f "$c_host" ] || fail "include/zel/zel.h exists but $c_host does not"
  [ -f "$prefix/include/zel/zel.h" ] || fail "include/zel/zel.h is not installed"
  # shellcheck disable=SC2046
  gcc -std=c11 -Wall -Werror "$c_host" -o "$work/c11-host" $(pkg-config --cflags --libs zel) -Wl,-rpath,"$prefix/lib" ||
    fail "$c_host did not build against the installed tree with pkg-config zel"
  "$work/c11-host" "$prefix/share/zel/casino" >"$work/c11-host.log" 2>&1 ||
    { cat "$work/c11-host.log" >&2; fail "$c_host built against the installed tree failed"; }
fi

# --- Example hosts of the C API: examples/c-host (C11, the SDL backend) and
# examples/qt-host (a Qt 5 widget), built against the prefix with
# find_package(zel) and each clicked to a StartGame under a virtual X display.
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  cmake -S examples/c-host -B "$work/c-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/c-host" >/dev/null
  bash tests/e2e/example_e2e.sh "$work/c-host/c-host" "$prefix/share/zel/casino" "C host lobby" >/dev/null ||
    fail "examples/c-host built against the prefix gave no StartGame"
  cmake -S examples/qt-host -B "$work/qt-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/qt-host" >/dev/null
  QT_QPA_PLATFORM=xcb bash tests/e2e/example_e2e.sh "$work/qt-host/qt-host" "$prefix/share/zel/casino" \
    "Qt host lobby" >/dev/null || fail "examples/qt-host built against the prefix gave no StartGame"
fi
# --- end of the example hosts

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/deb/zel_*.deb)
dpkg-deb -f "$deb" Depends | grep libsdl2 >/dev/null || fail "$deb: no library dependencies found"
dpkg-deb -c "$deb" | grep './usr/bin/zel-lobby$' >/dev/null || fail "$deb: no zel-lobby"
echo "check-install: ok ($(basename "$deb"))"
