#!/usr/bin/env bash
# The Linux side of the IM.db check: Debian's sqlcipher tool opens the file a
# Wine program wrote, with the same 16 key bytes, and must show the same rows.
# sqlite3_key takes the bytes as they are; the tool's PRAGMA hexkey hands the
# same bytes to it, whatever they are (a NUL or a quote included).
# Usage: sqlcipher-cli-check.sh <db> <expected rows> <key as 32 hex digits>
set -euo pipefail
db=$1 expected=$2 key=$3
query="SELECT ID, SRCUSERID, hex(SRCUSERNAME), DESUSERID, hex(DESUSERNAME), TIME, hex(MSG) FROM USERMSG_10001 ORDER BY ID;
SELECT USERID, NEXTID, FULL FROM INDEXID;
SELECT ID, TYPE, SRCUSERID, TIME, hex(CONTENT), hex(APPEND) FROM SYSMSG_1;"

actual=$(printf "PRAGMA hexkey='%s';\n%s\n" "$key" "$query" | sqlcipher -batch "$db")
if [ "$actual" != "$(cat "$expected")" ]; then
  echo "rows differ"; echo "expected:"; cat "$expected"; echo "actual:"; echo "$actual"; exit 1
fi

# Any other key, or none, reads nothing.
if [ "${key: -1}" = 0 ]; then other=${key%?}1; else other=${key%?}0; fi
if printf "PRAGMA hexkey='%s';\n%s\n" "$other" "$query" | sqlcipher -batch "$db" >/dev/null 2>&1; then
  echo "a wrong key read the file"; exit 1
fi
if printf "%s\n" "$query" | sqlcipher -batch "$db" >/dev/null 2>&1; then
  echo "the file reads without a key"; exit 1
fi
echo "sqlcipher $(sqlcipher -version | cut -d' ' -f1) reads $(echo "$actual" | wc -l) rows"
