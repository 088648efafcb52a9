#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Only missing packages are installed; sudo is used when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpixman-1-dev libfreetype-dev libfontconfig-dev libpng-dev libstb-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-wqy-zenhei libspeechd-dev
  libsdl2-dev qtbase5-dev
  libx11-dev libxext-dev
  libsndfile1-dev libsamplerate0-dev imagemagick sox
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  llvm  # llvm-symbolizer: sanitizer reports with function names and lines
  xvfb xauth xdotool x11-apps x11-utils openbox  # xvfb-run needs xauth, only recommended by xvfb
  dpkg-dev file fakeroot git abigail-tools
  nats-server libnats-dev nlohmann-json3-dev openssl curl
  python3 doxygen
)

# The browser build and its test: emscripten, node (and npm, unless node came with its own) and chromium.
packages+=(emscripten nodejs chromium)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
