#!/usr/bin/env bash
# Long fuzzing of one target: scripts/fuzz.sh TARGET SECONDS
# New inputs that raise coverage are kept in build/fuzz/corpus-TARGET; the seed
# corpus under fuzz/corpus/TARGET is read but not written. Job logs and crash
# files stay under build/fuzz/run-TARGET, never in the checkout.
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
# libFuzzer writes its job logs (fuzz-N.log) into the working folder and its
# crash files at the artifact prefix: both go under build/fuzz/run-TARGET.
work="$root/build/fuzz/run-$target"
mkdir -p "$work/crashes"
cd "$work"
"$root/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  -artifact_prefix="$work/crashes/" "$root/build/fuzz/corpus-$target" "$root/fuzz/corpus/$target"
echo "fuzz: logs in build/fuzz/run-$target, crash files in build/fuzz/run-$target/crashes"
