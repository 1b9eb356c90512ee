#!/usr/bin/env bash
# Runs a command (a test program under wine-run) with a release (a product
# list and its file list) that scripts/sign-update signed, by a key it made
# for this run outside the tree; the key goes with the run. The lists' paths
# as the Windows program sees them (Wine maps / to Z:) and the public key
# reach the command as VORNA_SIGNED_LIST, VORNA_SIGNED_PRODUCT and
# VORNA_SIGNED_KEY, the file list's SHA-256 as sha256sum gives it as
# VORNA_SIGNED_SHA256.
set -u
here=$(cd "$(dirname "$0")" && pwd)
sign=$here/../../scripts/sign-update
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

key=$(bash "$sign" --new-key "$run/publisher.pem") || exit 1
printf '<?xml version="1.0" encoding="gb2312"?>\n<files>\n  <file path="renewer.exe" size="4" md5="%s" sha256="%s" />\n</files>\n' \
  "$(printf 'next' | md5sum | cut -c1-32)" "$(printf 'next' | sha256sum | cut -c1-64)" >"$run/flist.xml"
printf '<?xml version="1.0" encoding="gb2312"?>\n<ProductList>\n  <Product name="KestrinIM" version="1.2.0" flistsha256="0" path="/r">\n  </Product>\n</ProductList>\n' \
  >"$run/productlist.xml"
cp "$run/flist.xml" "$run/unpinned.xml"
sed -i 's/ sha256="[^"]*"//' "$run/unpinned.xml"
if bash "$sign" --release "$run/publisher.pem" "$run/productlist.xml" "$run/unpinned.xml" 2>/dev/null; then
  echo "sign-sample: a file list without sha256 was signed" >&2
  exit 1
fi
bash "$sign" --release "$run/publisher.pem" "$run/productlist.xml" "$run/flist.xml" || exit 1

export VORNA_SIGNED_LIST="Z:$(echo "$run/flist.xml" | tr / '\\')"
export VORNA_SIGNED_PRODUCT="Z:$(echo "$run/productlist.xml" | tr / '\\')"
export VORNA_SIGNED_SHA256=$(sha256sum "$run/flist.xml" | cut -c1-64)
export VORNA_SIGNED_KEY=$key
"$@"
