#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: first as
# built for use, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a bounded time and a bounded soak of the test
# preparation and the exam. The Debian package is built and checked too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/setup-print-queue.sh
ATPL_TEST_DISPLAY=$(scripts/setup-desktop.sh)
export ATPL_TEST_DISPLAY

jobs=$(nproc)

scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$jobs"

# Any report fails the run: the sanitizers stop at the first finding and leaks
# count as findings.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DATPL_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

scripts/package.sh
scripts/check-package.sh dist/atpl-practice_*.deb

scripts/fuzz.sh
scripts/soak.sh build
