#!/usr/bin/env bash
# Builds the program and its tests with the address and undefined-behaviour sanitizers into build-asan (or
# $BUILD_DIR) and runs the test suite under them; arguments go to ctest (-R test_board, -j 2 …).
# The build does not use the compiler cache, so a first build takes long: JOBS (default 3) sets how many
# compilers run at once.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-asan}"
JOBS="${JOBS:-3}"

# Leaks are not looked for: Qt, fontconfig and the test frameworks keep memory to the end on purpose, and the
# reports that matter are misuse. Any report of either sanitizer ends the program, so none passes as a success.
# The suppressions name a library's own harmless reports (see the file).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:suppressions=$ROOT/scripts/asan.supp}"
# The suppressions name the toolkit's own harmless reports (see the file).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/scripts/ubsan.supp}"

# -O1 keeps the sanitized programs quick enough for the window tests; line tables name the line of each report.
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRASP_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DRASP_BUILD_BENCH=OFF >/dev/null
nice cmake --build "$BUILD_DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${CTEST_JOBS:-2}" "$@"
