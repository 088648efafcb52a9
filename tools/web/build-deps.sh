#!/usr/bin/env bash
# Builds the C libraries the browser build links (zlib, libpng, FreeType, pixman,
# libsamplerate, libsndfile for WAV) from Debian's source packages with emcc, as
# static wasm libraries, into a prefix in the given cache folder. A library
# already in the cache is not built again.
#
# usage: tools/web/build-deps.sh CACHE_DIR
set -euo pipefail

usage() { echo "usage: $0 CACHE_DIR   (builds the wasm libraries into CACHE_DIR/prefix)"; }
case "${1:-}" in
  --help | -h) usage; exit 0 ;;
  --version) echo "build-deps 1"; exit 0 ;;
  "") usage >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { usage >&2; exit 2; }

cache=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$cache/prefix"
src="$cache/src"
mkdir -p "$prefix/lib" "$prefix/include" "$src"
export NODE_PATH=/usr/share/nodejs
jobs=${ZEL_WEB_JOBS:-6}
flags="-O2"

# apt-get source needs a deb-src entry for the machine's own mirror; a sources
# list of our own keeps the machine's apt configuration untouched.
apt_dir="$cache/apt"
fetch_source() { # package -> unpacked folder name on stdout
  local package=$1
  if [ ! -f "$apt_dir/sources.list" ]; then
    mkdir -p "$apt_dir/lists/partial"
    local mirror
    mirror=$(grep -hoE '^(URIs: |deb )[^ ]+' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
      awk '{print $2}' | grep -v security | head -n1)
    mirror=${mirror:-http://deb.debian.org/debian}
    echo "deb-src $mirror bookworm main" >"$apt_dir/sources.list.tmp"
    mv "$apt_dir/sources.list.tmp" "$apt_dir/sources.list"
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1")
  if [ ! -f "$apt_dir/updated" ]; then
    apt-get "${opts[@]}" update -qq >&2
    touch "$apt_dir/updated"
  fi
  # A missing Debian diff (seen on mirrors) is no loss: the original tarball is what is built.
  (cd "$src" && apt-get "${opts[@]}" source --download-only -qq "$package" >&2) || true
  local orig
  orig=$(cd "$src" && ls -1 "${package}"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1)
  if [ -z "$orig" ]; then
    echo "build-deps: no source tarball of $package in $src" >&2
    return 1
  fi
  local dir="$src/$package"
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$src/$orig" -C "$dir" --strip-components=1
  # Debian's patches (security fixes, its build options) as its own package has them.
  local debian
  debian=$(cd "$src" && ls -1 "${package}"_*.debian.tar.* 2>/dev/null | head -n1)
  if [ -n "$debian" ]; then
    tar -xf "$src/$debian" -C "$dir"
    if [ -f "$dir/debian/patches/series" ]; then
      local patch
      while read -r patch _; do
        case "$patch" in "" | \#*) continue ;; esac
        # Some patch the documentation, whose tarball is not unpacked here.
        patch -d "$dir" -p1 -s -N -f -i "$dir/debian/patches/$patch" </dev/null >/dev/null ||
          echo "build-deps: $package: $patch left out (it patches files not built here)" >&2
      done <"$dir/debian/patches/series"
    fi
  fi
  echo "$dir"
}

done_marker() { echo "$prefix/.built-$1"; }
built() { [ -f "$(done_marker "$1")" ]; }

build_zlib() {
  built zlib && return
  local dir
  dir=$(fetch_source zlib) || return 1
  # Its CMakeLists names win32/ files the Debian tarball lacks: the sources are compiled directly.
  (
    set -e
    cd "$dir"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
      uncompr zutil; do
      emcc $flags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$f.c" -o "$f.o"
    done
    emar rcs "$prefix/lib/libz.a" ./*.o
  )
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
  # FreeType's pkg-config file requires zlib's.
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: zlib\nDescription: zlib\nVersion: 1.2.13\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$prefix" >"$prefix/lib/pkgconfig/zlib.pc"
  touch "$(done_marker zlib)"
}

cmake_build() { # dir, cmake options...
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$dir/build-wasm" -j "$jobs" >/dev/null
  cmake --install "$dir/build-wasm" >/dev/null
}

build_libpng() {
  built libpng && return
  local dir
  dir=$(fetch_source libpng1.6) || return 1
  cmake_build "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  touch "$(done_marker libpng)"
}

build_freetype() {
  built freetype && return
  local dir
  dir=$(fetch_source freetype) || return 1
  # FreeType's own gzip code clashes with zlib's at link time: it uses the external zlib.
  # With SSE2 (wasm SIMD) its rasterizer flattens curves as on the desktop, so glyphs
  # come out with the same coverage to the last pixel.
  cmake_build "$dir" -DCMAKE_C_FLAGS="-msimd128 -msse2" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  touch "$(done_marker freetype)"
}

build_pixman() {
  built pixman && return
  local dir
  dir=$(fetch_source pixman) || return 1
  (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
    --enable-static --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 \
    --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-iwmmxt --disable-mips-dspr2 \
    --disable-gcc-inline-asm --disable-gtk --disable-libpng --disable-timers CFLAGS="$flags" >/dev/null &&
    emmake make -j "$jobs" -C pixman >/dev/null && emmake make -C pixman install >/dev/null &&
    emmake make install-pkgconfigDATA >/dev/null)
  touch "$(done_marker pixman)"
}

build_libsamplerate() {
  built libsamplerate && return
  local dir
  dir=$(fetch_source libsamplerate) || return 1
  cmake_build "$dir" -DLIBSAMPLERATE_EXAMPLES=OFF -DBUILD_TESTING=OFF -DLIBSAMPLERATE_INSTALL=ON
  touch "$(done_marker libsamplerate)"
}

build_libsndfile() {
  built libsndfile && return
  local dir
  dir=$(fetch_source libsndfile) || return 1
  # WAV only: no Ogg, FLAC, Opus or MPEG libraries in the browser build.
  cmake_build "$dir" -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=ON
  touch "$(done_marker libsndfile)"
}

build_googletest() {
  built googletest && return
  local dir="$src/googletest"
  rm -rf "$dir" && cp -r /usr/src/googletest "$dir"
  cmake_build "$dir" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
  touch "$(done_marker googletest)"
}

build_zlib
build_libpng
build_freetype
build_pixman
build_libsamplerate
build_libsndfile
build_googletest
echo "wasm libraries in $prefix"
