# Sourced from the repository's root by run.sh and demo/live.sh: installs what
# is missing, builds the lobby and its tools without the tests (ZEL_BUILD names
# the build directory, default build), and sets build_dir and demo (the demo
# casino's folder in it).
./install-deps.sh
build=${ZEL_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
build_dir=$(cd "$build" && pwd)
demo="$build_dir/demo/casino"
