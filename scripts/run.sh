#!/usr/bin/env bash
# Installs what is missing, builds the client (Release) and runs it.
#   scripts/run.sh            builds, starts the loopback server on free ports
#                             with a fresh data folder and its market, and
#                             starts the client against it: in a window when
#                             $DISPLAY is set, else headless, writing a
#                             picture of each screen it reaches into a fresh
#                             folder and printing their paths
#   scripts/run.sh --cli      the same server, with roved-cli (the
#                             command-line client over the engine) in place
#                             of the client: it prints what it did
#   scripts/run.sh --market-clock WHEN [--cli]
#                             the same, with the market's clock set as the
#                             server's --market-clock takes it (e.g. 14:00:
#                             the last trading day's afternoon session,
#                             running on); without it a window shows the
#                             market of the real hour, a headless run a
#                             live session (14:00)
#   scripts/run.sh --server [options]
#                             builds and keeps the loopback server running in
#                             the foreground (fresh data folder unless --data
#                             is given) until Ctrl-C; its first line gives the
#                             ports and the data folder, whose control.key
#                             (its owner's alone) the operator puts in front
#                             of each request of the "control" service
#                             ("key=<key>&..."); --help lists the options
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
mode=client
market_clock=""
if [[ "${1:-}" == "--market-clock" ]]; then
  if [[ -z "${2:-}" ]]; then
    echo "--market-clock needs a value (e.g. 14:00; see --server --help)" >&2
    exit 2
  fi
  market_clock="$2"
  shift 2
fi
if [[ "${1:-}" == "--cli" ]]; then
  mode=cli
  shift
fi
bash scripts/setup.sh
# Never -Werror here: a newer compiler's new warning must not break a
# user's build (CI checks the warnings).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_WERROR=OFF >/dev/null
cmake --build build/release -j "$jobs"
server="$root/build/release/tools/loopback-server/loopback-server"
cli="$root/build/release/tools/roved-cli/roved-cli"
client="$root/build/release/shell/program/client/client"

if [[ "${1:-}" == "--server" ]]; then
  shift
  exec "$server" "$@"
fi

out="$(mktemp)"
# The market model answers the client's quote requests. Without a display
# the picture run places an order: the simulated account then takes orders
# at any hour.
# Headless, the picture run also passes the phone verification the sample
# broker demands before a first trade login: the simulated carrier's SMS
# code is then the one handed to the client's tour. In a window the user
# reads each code on this terminal, where the server writes it.
# The market keeps the exchanges' time (UTC+8). Headless, the picture run
# shows a live session whatever the hour: the market's clock starts at
# 14:00 of the last trading day and runs on. In a window the market is that
# of the real hour (before the open, after the close and on closed days the
# last session), unless --market-clock asks for another.
server_args=()
sms_code=246810
if [[ "$mode" == client && -z "${DISPLAY:-}" ]]; then
  server_args=(--trade-hours always --sms-code "$sms_code")
  market_clock="${market_clock:-14:00}"
fi
if [[ -n "$market_clock" ]]; then
  server_args+=(--market-clock "$market_clock")
fi
"$server" --market 2029 "${server_args[@]}" >"$out" &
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
http="$(sed -n 's/.*http=\([0-9]*\).*/\1/p' <<<"$line")"
data="$(sed -n 's/.*data=\(.*\)$/\1/p' <<<"$line")"
echo
echo "Loopback server: $line"
echo
if [[ "$mode" == client ]]; then
  # The client trusts the server's test root certificate from its data
  # folder and keeps its caches and documents in a fresh home of its own.
  home="$(mktemp -d /tmp/client-home-XXXXXX)"
  args=(--server "127.0.0.1:$inet" --trade-server "127.0.0.1:$http" --home "$home"
        --trust "$data/loopback.pfx")
  client_code=0
  if [[ -n "${DISPLAY:-}" ]]; then
    echo "client: opening its window (close it to end)"
    echo "The SMS codes the client asks for (phone verification before the first"
    echo "trade login, registration, SMS login) show here as lines"
    echo "  one-account code <phone> <purpose> <code>"
    "$client" "${args[@]}" || client_code=$?
  else
    shots="$(mktemp -d /tmp/client-shots-XXXXXX)"
    echo "client: no display, running headless; pictures of the screens it reaches:"
    # The picture run also verifies a phone with the code the server was
    # told to send, logs into the server's simulated trade account from the
    # trade tab (the trade server's key is signed by the same test root),
    # then pictures the order screens with that account and places a limit
    # buy.
    CLIENT_SHOTS_TRADE_LOGIN="10000001:135790" \
      CLIENT_SHOTS_PHONE_VERIFICATION="13900000001:$sms_code" \
      "$client" "${args[@]}" --headless --shots "$shots" || client_code=$?
  fi
  echo
  kill -TERM "$pid"
  code=0
  wait "$pid" || code=$?
  trap - EXIT
  rm -f "$out"
  echo "Loopback server stopped (exit code $code)."
  if [[ "$client_code" -ne 0 ]]; then
    echo "The client did not reach the quote session (exit code $client_code); see above." >&2
    exit "$client_code"
  fi
  cat <<MSG

Shown: the client started as a user starts it. It installed its
configuration pack into $home/Caches, loaded it, started the
session manager, connected its quote session to the loopback server and
showed the main frame on each tab in the white and black skins, the quote
lists, charts and stock pages; headless, it also verified a phone by SMS
code (the sample broker asks for it before the first trade login), logged
into the simulated trade account from the trade tab and placed a limit buy
from the order screen (the pictures above). scripts/run.sh --cli runs the command-line demo
of the communication library instead.
MSG
  exit 0
fi

# The client trusts the server's test root certificate from its data folder.
cli_code=0
"$cli" --inet-port "$inet" --http-port "$http" --cert-folder "$data" || cli_code=$?
echo
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
rm -f "$out"
echo "Loopback server stopped (exit code $code)."

if [[ "$cli_code" -ne 0 ]]; then
  echo "roved-cli reported a failed step (exit code $cli_code); see its lines above." >&2
  exit "$cli_code"
fi
cat <<'MSG'

Shown: the communication library end to end over real sockets. roved-cli
(build/release/tools/roved-cli/roved-cli, --help) drove the engine through
its public interfaces: an INET session (connect, touch, key exchange at
protection level 2, account check), a named service, a redirect, a version
request and a push, a file uploaded, downloaded back (compared by digest)
and deleted, then a 5X-over-HTTP connection with a trade call.
scripts/run.sh --server keeps the loopback server running for other clients.
Run scripts/test.sh to see everything that is tested.
MSG
