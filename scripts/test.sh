#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: first as
# built for use (with one brief run of the benchmarks), then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a
# bounded time and a bounded soak of the test preparation and the exam. Prints
# the time each stage took. The Debian package is built and checked too.
set -euo pipefail
cd "$(dirname "$0")/.."

# stage NAME COMMAND...: runs one stage and prints how long it took.
stage_times=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== stage $name"
  "$@" || status=$?
  local took="$name: $((SECONDS - start)) s"
  ((status == 0)) || took+=" (failed, exit $status)"
  stage_times+=("$took")
  echo "== stage $took"
  return "$status"
}
trap 'printf "== %s\n" "stage times:" "${stage_times[@]}" "total: $SECONDS s"' EXIT

jobs=$(nproc)
# A test that outlives its own time limit (or this default, for one without
# any) fails instead of holding up the run.
ctest_run() { ctest --output-on-failure --parallel "$jobs" --timeout 300 "$@"; }

stage deps scripts/install-deps.sh
stage print-queue scripts/setup-print-queue.sh
# The real-desktop test's display: Xvfb with openbox.
ATPL_TEST_DISPLAY=$(scripts/setup-desktop.sh)
export ATPL_TEST_DISPLAY

stage build scripts/build.sh build -DATPL_BENCH=ON
stage test ctest_run --test-dir build
# The benchmarks run once, briefly, so that they cannot rot; no time is asserted.
stage bench-smoke scripts/bench.sh --smoke build

# Any report fails the run: the sanitizers stop at the first finding and leaks
# count as findings.
stage build-asan scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DATPL_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  stage test-asan ctest_run --test-dir build-asan

stage package scripts/package.sh
stage package-check scripts/check-package.sh dist/atpl-practice_*.deb

stage fuzz scripts/fuzz.sh
stage soak scripts/soak.sh build
