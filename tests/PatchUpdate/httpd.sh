#!/usr/bin/env bash
# Runs a command (a test program under wine-run) next to python's
# http.server on 127.0.0.1 at a free port, serving a folder of the build
# that the tests fill. The port and the folder as the Windows program sees
# it (Wine maps / to Z:) reach the command as VORNA_PATCH_HTTP_PORT and
# VORNA_PATCH_HTTP_ROOT. The server ends with the command.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${VORNA_BUILD:-$here/../../build}
mkdir -p "$build/patch-httpd"
run=$(mktemp -d "$build/patch-httpd/run.XXXXXX")
mkdir -p "$run/www"

setsid python3 -u -m http.server --bind 127.0.0.1 --directory "$run/www" 0 \
  >"$run/http.out" 2>"$run/http.log" </dev/null &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
trap stop EXIT
trap 'exit 130' INT TERM

port=
for _ in $(seq 200); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\) .*/\1/p' "$run/http.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "httpd.sh: the server did not start (see $run)" >&2; exit 1; }

export VORNA_PATCH_HTTP_PORT=$port
export VORNA_PATCH_HTTP_ROOT="Z:$(echo "$run/www" | tr / '\\')"
"$@"
rc=$?
stop
trap - EXIT
# A failed run keeps the served files and the server's log for a look.
[ $rc = 0 ] && rm -rf "$run"
exit $rc
