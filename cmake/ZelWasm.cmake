# Toolchain of the browser build: Debian's emscripten, with the C libraries
# that tools/web/build-deps.sh built into ZEL_WASM_PREFIX. Use:
#   tools/web/build-deps.sh build-wasm/deps
#   cmake -S . -B build-wasm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/ZelWasm.cmake
# (the prefix defaults to the deps/prefix folder inside the build folder).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(ZEL_WASM ON CACHE BOOL "The browser build" FORCE)
if(NOT ZEL_WASM_PREFIX)
  set(ZEL_WASM_PREFIX ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH "The wasm libraries built by tools/web/build-deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ZEL_WASM_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ZEL_WASM_PREFIX})
# pkg-config finds only the wasm libraries, never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${ZEL_WASM_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# emcc runs Debian's node modules; the tools built here run under node, and
# node's own fetch would take the wasm file's path for a URL.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node;--no-experimental-fetch CACHE FILEPATH "" FORCE)
# stb is header-only: the machine's copy serves every target.
set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "")
foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER env;NODE_PATH=/usr/share/nodejs)
endforeach()
# Nothing of the browser build is installed: its output is the page's folder.
set(CMAKE_SKIP_INSTALL_RULES ON)
# Tools and tests run under node on the real file system; the page's own
# target replaces these with its browser settings.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1")
# wasm SIMD carries the SSE2 paths of the graphics engine, so the browser
# draws through the same code as the desktop.
set(CMAKE_C_FLAGS_INIT "-msimd128 -msse2")
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -msse2")
