#!/usr/bin/env bash
# Installs what is missing, builds the client (Release) and runs its main job.
#   scripts/run.sh            builds, starts the loopback server on free ports
#                             with a fresh data folder, checks that it answers
#                             a version request, and stops it
#   scripts/run.sh --server [options]
#                             builds and keeps the loopback server running in
#                             the foreground (fresh data folder unless --data
#                             is given) until Ctrl-C; its first line gives the
#                             ports; --help lists the options
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
server="$root/build/release/tools/loopback-server/loopback-server"

if [[ "${1:-}" == "--server" ]]; then
  shift
  exec "$server" "$@"
fi

# A one-shot raw client: a version request (function 9909) in the INET
# family's 14-byte header, whose 22-byte body the server sends back.
probe() {
  python3 - "$1" <<'PY'
import socket, struct, sys, time
port = int(sys.argv[1])
body = bytes(range(1, 23))
header = struct.pack("<BIBHHHBB", 11, 1, 0, len(body), len(body), 9909, 0, 100)
start = time.monotonic()
with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
    s.sendall(header + body)
    answer = b""
    while len(answer) < 14 + len(body):
        chunk = s.recv(4096)
        if not chunk:
            break
        answer += chunk
ms = (time.monotonic() - start) * 1000
ok = (len(answer) == 14 + len(body) and struct.unpack_from("<H", answer, 10)[0] == 9909
      and answer[14:] == body)
print(("version request answered in %.1f ms" % ms) if ok else "no valid answer to the version request")
sys.exit(0 if ok else 1)
PY
}

out="$(mktemp)"
"$server" >"$out" &
pid=$!
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$out"
}
trap stop EXIT
line=""
for _ in $(seq 100); do
  line="$(head -n 1 "$out")"
  [[ -n "$line" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ "$line" != listening* ]]; then
  echo "The loopback server did not start." >&2
  exit 1
fi
inet="$(sed -n 's/.*inet=\([0-9]*\).*/\1/p' <<<"$line")"
echo
echo "Loopback server: $line"
probe "$inet"
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
rm -f "$out"
echo "Loopback server stopped (exit code $code)."

cat <<'MSG'

Built: the base runtime, the crypto kit, the communication engine's first
layers (static libraries under build/release) and the loopback server
(build/release/tools/loopback-server/loopback-server; scripts/run.sh --server
keeps it running for other clients). The command-line client that will open
a session against it, and the screens, are still to be built.
Run scripts/test.sh to see what works today.
MSG
