#!/usr/bin/env bash
# Installs what is missing, checks that the libraries' sub-folders form
# layers (scripts/include_layers.py), builds the test configurations and runs
# every test.
#   build/test  AddressSanitizer + UndefinedBehaviorSanitizer, all tests (ctest),
#               among them each fuzz target run once over its seed corpus
#               (label fuzz; libFuzzer itself is built by scripts/fuzz.sh)
#   build/fuzz  clang with libFuzzer: the chart kernels' fuzz target alone
#   build/tsan  ThreadSanitizer at -O2: every library but the Qt screens'
#               layer, and the threaded tests; in CI with -Werror, so the
#               warnings only the optimiser finds in a library fail CI, not
#               the Release build of scripts/run.sh (which has no -Werror).
#               The programs' own files (tools/) are left to build/test.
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

# The fuzz build (clang, as scripts/fuzz.sh makes it) of the one target that
# compiles the chart kernels, which gcc and clang build apart (clones, vector
# options): a clang error or a wrong clang result there fails here, at the
# cost of a few files; its seed corpus is replayed.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCLIENT_FUZZ=ON -DCLIENT_WERROR=$werror >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_linekernels
build/fuzz/fuzz/fuzz_linekernels -runs=0 fuzz/corpus/linekernels

# Threaded tests under ThreadSanitizer.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_TSAN=ON -DCLIENT_WERROR=$werror >/dev/null
# Only the libraries and the threaded tests: the programs and the pack they
# generate are of no use to the threaded tests.
tsan_targets=$(ninja -C build/tsan -t targets all |
  sed -n 's/^\([^: ]*\(\.a\|_threads_tests\)\): .*/\1/p' | grep -v '^cmake_')
# shellcheck disable=SC2086
cmake --build build/tsan -j "$jobs" --target $tsan_targets
if ls build/tsan/tests/*_threads_tests >/dev/null 2>&1; then
  TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
fi

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON -DCLIENT_TESTS=ON -DCLIENT_WERROR=$werror >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
