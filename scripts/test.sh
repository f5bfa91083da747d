#!/usr/bin/env bash
# Installs what is missing, checks that the libraries' sub-folders form
# layers (scripts/include_layers.py), builds the test configurations and runs
# every test.
#   build/test  AddressSanitizer + UndefinedBehaviorSanitizer, all tests (ctest)
#   build/tsan  ThreadSanitizer at -O2: every library and tool but the Qt
#               screens' layer, and the threaded tests; in CI with -Werror,
#               so the warnings only the optimiser finds fail CI, not the
#               Release build of scripts/run.sh (which has no -Werror)
#   build/fuzz  libFuzzer targets, each run once over its seed corpus
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
bash scripts/setup.sh

# The sub-folders of each library include one another in layers: a new
# include cycle, or an include of a library not linked, fails here.
python3 scripts/include_layers.py

# CI keeps every build warning-free: there a warning fails the build.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Fuzz smoke runs: every target over its seed corpus, once.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCLIENT_FUZZ=ON -DCLIENT_WERROR=$werror >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
for exe in build/fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name="${exe##*/fuzz_}"
  corpus="fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz smoke: $name"
  "$exe" -runs=0 -artifact_prefix="build/fuzz/$name-" "$corpus" >"build/fuzz/$name.log" 2>&1 ||
    { cat "build/fuzz/$name.log"; exit 1; }
done

# Threaded tests under ThreadSanitizer.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_TSAN=ON -DCLIENT_WERROR=$werror >/dev/null
cmake --build build/tsan -j "$jobs"
if ls build/tsan/tests/*_threads_tests >/dev/null 2>&1; then
  TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
fi

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON -DCLIENT_TESTS=ON -DCLIENT_WERROR=$werror >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
