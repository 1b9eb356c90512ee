#!/usr/bin/env bash
# Runs a command (a test program under wine-run) next to the outside servers
# the network tests talk to, all on 127.0.0.1 at free ports:
#   an echo server (peers.py), the target behind every proxy;
#   dante: SOCKS4, SOCKS4A and SOCKS5 without credentials;
#   microsocks: SOCKS5 with a user and password given on its command line;
#   tinyproxy: HTTP CONNECT with Basic credentials;
#   python's http.server over a folder the tests fill.
# Configs and logs go into a folder of the build; the ports and credentials
# reach the command as VORNA_* variables. Nothing of the machine changes: no
# account, no password, no service. Everything started here is stopped when
# the command ends, and by a watchdog if this script itself is killed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${VORNA_BUILD:-$here/../../build}
mkdir -p "$build/peers"
run=$(mktemp -d "$build/peers/run.XXXXXX")
# The interpreter itself, not a version manager's shim: it starts several times.
py="$(python3 -c 'import sys; print(sys.executable)') $here/peers.py"
groups=()

# Each server's main process goes first, so that it ends and reaps its own
# children; whatever is left of its group goes after.
stop_all() {
  [ -n "${watchdog:-}" ] && kill "$watchdog" 2>/dev/null
  for g in "${groups[@]}"; do kill "$g" 2>/dev/null; done
  for g in "${groups[@]}"; do wait "$g" 2>/dev/null; done
  for g in "${groups[@]}"; do kill -- "-$g" 2>/dev/null; done
  groups=()
}
trap stop_all EXIT
trap 'exit 130' INT TERM

fail() { echo "peers.sh: $*" >&2; exit 1; }

# Starts a server in a process group of its own, so stopping the group ends
# its children too. Output goes to a log, never to the caller's pipe.
start() {
  local name=$1; shift
  setsid "$@" >"$run/$name.out" 2>&1 </dev/null &
  groups+=("$!")
}


read_port() {
  for _ in $(seq 200); do [ -s "$1" ] && { cat "$1"; return; }; sleep 0.05; done
  fail "no port in $1"
}

# The echo target and the download server pick their own ports.
start echo $py echo "$run/echo.port"
mkdir -p "$run/www"
start http $py http "$run/www" "$run/http.port"
echo_port=$(read_port "$run/echo.port")
http_port=$(read_port "$run/http.port")

# Started as root, dante serves as nobody.
unprivileged=$(id -un)
[ "$(id -u)" = 0 ] && unprivileged=nobody
read -r dante_port microsocks_port tinyproxy_port <<<"$($py freeport 3)"
cat >"$run/danted.conf" <<CONF
logoutput: $run/danted.log
internal: 127.0.0.1 port = $dante_port
external: 127.0.0.1
clientmethod: none
socksmethod: none
user.unprivileged: $unprivileged
client pass {
  from: 127.0.0.0/8 to: 0.0.0.0/0
}
socks pass {
  from: 127.0.0.0/8 to: 0.0.0.0/0
  protocol: tcp
  command: connect
}
CONF
start danted danted -f "$run/danted.conf" -N 1

export VORNA_MICROSOCKS_USER=vornams VORNA_MICROSOCKS_PASSWORD=ms-pass-1
start microsocks microsocks -i 127.0.0.1 -p "$microsocks_port" -u "$VORNA_MICROSOCKS_USER" -P "$VORNA_MICROSOCKS_PASSWORD"

export VORNA_TINYPROXY_USER=vornatp VORNA_TINYPROXY_PASSWORD=tp-pass-1
cat >"$run/tinyproxy.conf" <<CONF
Port $tinyproxy_port
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
LogFile "$run/tinyproxy.log"
LogLevel Info
BasicAuth $VORNA_TINYPROXY_USER $VORNA_TINYPROXY_PASSWORD
CONF
start tinyproxy tinyproxy -d -c "$run/tinyproxy.conf"

$py wait "$dante_port" "$microsocks_port" "$tinyproxy_port" || fail "a proxy did not come up (see $run)"

# Ends the servers if this script dies without running its trap.
( while kill -0 $$ 2>/dev/null; do sleep 1; done
  for g in "${groups[@]}"; do kill -- "-$g" 2>/dev/null; done ) >/dev/null 2>&1 </dev/null &
watchdog=$!

export VORNA_PEERS=1
export VORNA_ECHO_PORT=$echo_port VORNA_HTTP_PORT=$http_port
export VORNA_DANTE_PORT=$dante_port VORNA_MICROSOCKS_PORT=$microsocks_port VORNA_TINYPROXY_PORT=$tinyproxy_port
# The download folder as the Windows program sees it (Wine maps / to Z:).
export VORNA_HTTP_ROOT="Z:$(echo "$run/www" | tr / '\\')"
# Its request log, one line per request.
export VORNA_HTTP_LOG="Z:$(echo "$run/http.out" | tr / '\\')"

"$@"
rc=$?
stop_all
trap - EXIT
# A failed run keeps its configs and logs for a look.
[ $rc = 0 ] && rm -rf "$run"
exit $rc
