#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: first as
# built for use (with one brief run of the benchmarks), then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a
# bounded time and a bounded soak of the test preparation and the exam. Prints
# the time each stage took. The Debian package is built and checked too.
#
# Every build tree is configured with all the options its stage relies on, so
# a tree left by scripts/run.sh (or by hand) is brought back to them. A stage
# fails when what it was to run is missing, and a test run fails when it finds
# no test. Under CI (CI set to anything but empty, "false" or "0") a test that
# ctest reports as skipped fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

under_ci() { [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]; }

# stage NAME COMMAND...: runs one stage and prints how long it took. A stage
# runs with errexit off (it is tested with ||), so its functions check every
# step themselves.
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
# ctest_run BUILD_DIR: every test of the tree. A test that outlives its own
# time limit (or this default, for one without any) fails instead of holding
# up the run; a tree without tests fails; under CI so does a skipped test.
ctest_run() {
  local dir=$1 results=$1/ctest-results.xml
  rm -f "$results"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$jobs" \
    --timeout 300 --output-junit "$(realpath "$results")" || return
  under_ci || return 0
  python3 - "$results" <<'PY'
import sys, xml.etree.ElementTree as ET
cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
skipped = [c.get("name") for c in cases
           if c.get("status") in ("notrun", "disabled") or c.find("skipped") is not None]
if skipped:
    sys.exit("skipped under CI, which counts as a failure: " + ", ".join(skipped))
PY
}

# start_desktop: the real-desktop test's display, Xvfb with openbox.
start_desktop() {
  ATPL_TEST_DISPLAY=$(scripts/setup-desktop.sh) || return
  export ATPL_TEST_DISPLAY
}

stage deps scripts/install-deps.sh
stage print-queue scripts/setup-print-queue.sh
stage desktop start_desktop

stage build scripts/build.sh build -DATPL_BUILD_TESTS=ON -DATPL_BENCH=ON \
  -DATPL_SANITIZE=OFF -DATPL_FUZZ=OFF
stage test ctest_run build
# The benchmarks run once, briefly, so that they cannot rot; no time is asserted.
stage bench-smoke scripts/bench.sh --smoke build

# Any report fails the run: the sanitizers stop at the first finding and leaks
# count as findings.
stage build-asan scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DATPL_SANITIZE=ON \
  -DATPL_BUILD_TESTS=ON -DATPL_BENCH=OFF -DATPL_FUZZ=OFF
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  stage test-asan ctest_run build-asan

stage package scripts/package.sh
stage package-check scripts/check-package.sh dist/atpl-practice_*.deb

stage fuzz scripts/fuzz.sh
stage soak scripts/soak.sh build
