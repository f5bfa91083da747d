#!/bin/sh
# Regenerates base/codepage_table.inc from ICU's windows-936-2000 converter.
# Needs libicu-dev; the library build itself does not.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -Wall -Wextra -o "$tmp/generate" "$here/generate.cpp" $(pkg-config --cflags --libs icu-uc)
"$tmp/generate" "$root/base/codepage_table.inc"
