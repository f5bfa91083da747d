#!/usr/bin/env bash
# Fetches the C sources of Tulip Indicators (the npm package "tulind", which
# ships them as one amalgamated file) into a folder, for the indicator
# benchmark's reference run and the indicator test fixtures' generator.
# They are never compiled into the client's libraries.
#
#   scripts/fetch_tulind.sh <folder>
#
# Exits 0 when <folder>/tiamalgamation.c and indicators.h are there (fetched
# now or before), 1 when they cannot be fetched (offline, no npm).
set -euo pipefail
dest=${1:?usage: fetch_tulind.sh <folder>}
if [[ -f $dest/tiamalgamation.c && -f $dest/indicators.h ]]; then
  exit 0
fi
command -v npm >/dev/null || { echo "fetch_tulind: npm not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && timeout 120 npm pack tulind >/dev/null 2>&1); then
  echo "fetch_tulind: cannot fetch the tulind package (offline?)" >&2
  exit 1
fi
tar -xzf "$work"/tulind-*.tgz -C "$work" package/external/tiamalgamation.c \
  package/external/indicators.h
mkdir -p "$dest"
cp "$work"/package/external/tiamalgamation.c "$work"/package/external/indicators.h "$dest"/
