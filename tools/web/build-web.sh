# Sourced from the repository's root by run.sh --web, demo/live.sh --web and
# test.sh: builds the wasm libraries (cached) and the browser build in
# ZEL_WEB_BUILD (default build-web; ZEL_WEB_TESTS=ON adds the node tests) and
# sets web_build and web_site (the folder the page is served from).
export NODE_PATH=/usr/share/nodejs
web_build=${ZEL_WEB_BUILD:-build-web}
tools/web/build-deps.sh "$web_build/deps"
# The page's NATS client and its bundler, from web/package-lock.json (again only when the lock changed).
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund >/dev/null)
fi
cmake -S . -B "$web_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/ZelWasm.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DZEL_TESTS="${ZEL_WEB_TESTS:-OFF}" -Wno-dev ${ZEL_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$web_build" -j "${ZEL_WEB_JOBS:-$(nproc)}"
web_build=$(cd "$web_build" && pwd)
web_site="$web_build/web/site"
