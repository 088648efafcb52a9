#!/usr/bin/env bash
# The demo casino live over the network, in one command: a nats-server on
# loopback (a free port, a temporary store), zel-casino serve playing the demo
# casino into its bucket, and the lobby in a window watching it. Without a
# display the lobby runs headless for a few seconds and writes a snapshot.
# Extra arguments go to zel-lobby (e.g. --mute).
#
#   ZEL_LIVE_RATE  how much busier than normal the casino is (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-demo.sh
server=$(command -v nats-server || echo /usr/sbin/nats-server)

store=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
url="nats://127.0.0.1:$port"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$store"
}
trap cleanup EXIT

"$server" -a 127.0.0.1 -p "$port" -js -sd "$store" -l "$store/nats-server.log" &
pids+=($!)
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
echo "live: nats-server on $url (log: $store/nats-server.log)"

"$build_dir/host/zel-casino/zel-casino" serve --nats "$url" --data demo/data/casino.txt --rate "${ZEL_LIVE_RATE:-4}" &
pids+=($!)
sleep 0.5

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build_dir/host/zel-lobby/zel-lobby" --root "$demo" --casino "$url" "$@"
else
  echo "live: no display: the lobby runs headless for 3 s and writes out/live.png"
  mkdir -p out
  printf 'init 1\nsync 5000\nadvance 3000\nsync 5000\npaint\nsnapshot live.png\nstate\n' >"$store/live.session"
  (cd out && "$build_dir/host/zel-session/zel-session" --root "$demo" --casino "$url" "$store/live.session" \
    | grep -E '"sync"|"state"')
fi
