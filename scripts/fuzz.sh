#!/usr/bin/env bash
# Long fuzzing of one target: scripts/fuzz.sh TARGET SECONDS
# New inputs that raise coverage are kept in build/fuzz/corpus-TARGET; the seed
# corpus under fuzz/corpus/TARGET is read but not written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
if [ $# -lt 2 ]; then echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2; exit 2; fi
target="$1"; seconds="$2"
bash scripts/setup.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCLIENT_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target "fuzz_$target"
mkdir -p "build/fuzz/corpus-$target" "fuzz/corpus/$target"
"build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  "build/fuzz/corpus-$target" "fuzz/corpus/$target"
