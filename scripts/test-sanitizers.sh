#!/bin/sh
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them all there, headless: a bad access, a
# leak or undefined behaviour fails the test that met it. JOBS sets how many
# compilers run at once (all processors by default).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
# -O1: the sanitizers' own advice, and a quicker build than -O2. No -Werror
# here: with the sanitizers GCC warns of values "maybe uninitialized" that are
# not; the normal build is the one that stops on warnings.
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DPRAVELLE_SANITIZE=ON -DPRAVELLE_SHARED_LIBS=ON -DPRAVELLE_WERROR=OFF >/dev/null
cmake --build "$ROOT/build-asan" --target pravelle_tests -j"${JOBS:-$(nproc)}"
# Qt and the system libraries are not built with the sanitizers, yet their
# allocations go through the sanitizer too: none of them is reported today, so
# nothing is suppressed. Leaks are reported when a test program ends.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$ROOT/build-asan"
# Every test program (label "program"); the packaging checks want the release
# build of the program and run none of our code.
# A program that fails is run once more: LeakSanitizer's own tracer now and
# then dies at exit ("LeakSanitizer has encountered a fatal error") in a
# program whose threads are ending; a real leak or fault fails both runs.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L '^program$' -j"${JOBS:-$(nproc)}" \
  --repeat until-pass:2 "$@"
