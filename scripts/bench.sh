#!/usr/bin/env bash
# Builds the benchmark programs (Release) and runs them all, or those named.
#   scripts/bench.sh [bench_name ...] [-- benchmark flags]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs"
names=(); flags=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; flags=("$@"); break; fi
  names+=("$1"); shift
done
if [ "${#names[@]}" -eq 0 ]; then
  for exe in build/bench/bench/*_bench; do names+=("$(basename "$exe")"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "build/bench/bench/$n" "${flags[@]}"
done
