#!/usr/bin/env bash
# Runs a command (a test program under wine-run) with a file list that
# scripts/sign-update signed, by a key it made for this run outside the
# tree; the key goes with the run. The list's path as the Windows program
# sees it (Wine maps / to Z:) and the public key reach the command as
# VORNA_SIGNED_LIST and VORNA_SIGNED_KEY.
set -u
here=$(cd "$(dirname "$0")" && pwd)
sign=$here/../../scripts/sign-update
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

key=$(bash "$sign" --new-key "$run/publisher.pem") || exit 1
printf '<?xml version="1.0" encoding="gb2312"?>\n<files>\n  <file path="renewer.exe" size="4" md5="%s" />\n</files>\n' \
  "$(printf 'next' | md5sum | cut -c1-32)" >"$run/flist.xml"
bash "$sign" "$run/publisher.pem" "$run/flist.xml" || exit 1

export VORNA_SIGNED_LIST="Z:$(echo "$run/flist.xml" | tr / '\\')"
export VORNA_SIGNED_KEY=$key
"$@"
