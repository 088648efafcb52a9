#!/usr/bin/env bash
# Installs what is missing, builds, and opens the demo casino in a window.
# Without a display, plays a demo tour headless and writes snapshots instead.
# Extra arguments go to zel-lobby (e.g. --scale 2, --seed 7, --mute; --help lists them).
# ./run.sh --web builds the browser build and serves the page (prints "serving http://127.0.0.1:PORT/").
set -euo pipefail
cd "$(dirname "$0")"

# --web [--port N]: the lobby in a browser tab, served on a loopback port until stopped.
if [ "${1:-}" = --web ]; then
  shift
  ./install-deps.sh
  source tools/web/build-web.sh
  exec node tools/web/serve.mjs "$@" "$web_site"
fi

source tools/build-demo.sh

# With a display the window is the demo, and its exit status is ours (bad usage, --help and all).
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/host/zel-lobby/zel-lobby" --root "$demo" "$@"
fi

echo "No display: playing the demo tour headless (demo/sessions/tour.session)."
[ $# -eq 0 ] || echo "(zel-lobby's arguments need a display; not used: $*)" >&2
mkdir -p out
# Snapshot paths in a session are taken from the directory the runner starts in.
(cd out && "$build_dir/host/zel-session/zel-session" --root "$demo" ../demo/sessions/tour.session >tour-trace.jsonl)
echo "Wrote out/tour-room.png, out/tour-dialog.png, out/tour-resting.png, out/tour-salon.png"
echo "and the lobby's trace out/tour-trace.jsonl."
