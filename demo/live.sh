#!/usr/bin/env bash
# The demo casino live over the network, in one command: a nats-server on
# loopback (a free port, a temporary store), zel-casino serve playing the demo
# casino into its bucket, and the lobby in a window watching it. Without a
# display the lobby runs headless for a few seconds and writes a snapshot.
# Extra arguments go to zel-lobby (e.g. --mute).
#
# demo/live.sh --web [--port N]: the same casino in a browser tab instead. The
# server is set up by zel-casino server-config (TLS for the feed, a WebSocket
# listener on loopback for the page's lobby user), the page is served on a
# loopback port ("serving http://127.0.0.1:PORT/") until Ctrl-C.
#
#   ZEL_LIVE_RATE  how much busier than normal the casino is (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
if [ "${1:-}" = --web ]; then
  web=1
  shift
fi
source tools/build-demo.sh
server=$(command -v nats-server || echo /usr/sbin/nats-server)

store=$(mktemp -d)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
port=$(free_port)
url="nats://127.0.0.1:$port"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$store"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "live: nothing listens on port $1 (log: $store/nats-server.log)" >&2
  return 1
}

if [ "$web" = 1 ]; then
  web_port=$(free_port)
  if [ "${1:-}" = --port ] && [ -n "${2:-}" ]; then
    web_port=$2
    shift 2
  fi
  if [ $# -gt 0 ]; then
    echo "usage: demo/live.sh --web [--port N]" >&2
    exit 2
  fi
  source tools/web/build-web.sh
  ws_port=$(free_port)
  tool="$build_dir/host/zel-casino/zel-casino"
  "$tool" server-config --casino zel_demo --out "$store/casino" --host 127.0.0.1 --port "$port" \
    --websocket-port "$ws_port" --websocket-no-tls --allowed-origins "http://127.0.0.1:$web_port" >/dev/null
  "$server" -c "$store/casino/nats-server.conf" -l "$store/nats-server.log" &
  pids+=($!)
  wait_for_port "$ws_port"
  echo "live: nats-server on tls://127.0.0.1:$port, its WebSocket listener on ws://127.0.0.1:$ws_port"
  "$tool" serve --settings "$store/casino/feed.settings" --data demo/data/casino.txt --rate "${ZEL_LIVE_RATE:-4}" &
  pids+=($!)
  # The page's own copy, whose default casino is this one: the lobby user's
  # settings sit in a file beside the page (loopback only), never in its URL.
  cp -r "$web_site" "$store/site"
  password=$(sed -n 's/^password = //p' "$store/casino/lobby.creds")
  (umask 077 && printf '{"url": "ws://127.0.0.1:%s", "casino": "zel_demo", "user": "lobby_zel_demo", "pass": "%s"}\n' \
    "$ws_port" "$password" >"$store/site/live.json")
  sed -i 's/<body>/<body data-casino="live.json">/' "$store/site/index.html"
  node tools/web/serve.mjs --port "$web_port" "$store/site" &
  pids+=($!)
  wait "${pids[-1]}"
  exit
fi

"$server" -a 127.0.0.1 -p "$port" -js -sd "$store" -l "$store/nats-server.log" &
pids+=($!)
wait_for_port "$port"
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
