#!/usr/bin/env bash
# A longer soak than the test suite's: thousands of preparations, exams,
# markings, reviews and printouts on the largest tree and on the sample banks,
# within SOAK_SECONDS per tree (180), in a build tree made by scripts/build.sh.
# Each soak prints its seed; SOAK_SEED=N replays it.
#   soak.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
seconds=${SOAK_SECONDS:-180}
program=$dir/tests/atpl_logic_tests
[ -x "$program" ] || scripts/build.sh "$dir" -DATPL_BUILD_TESTS=ON
if [ ! -x "$program" ]; then
  echo "soak.sh: $program was not built" >&2
  exit 1
fi
# Two soaks, the largest tree's written first: a hung soak is stopped (and
# fails) once it is well past its time.
ATPL_SOAK_SECONDS=$seconds timeout --signal=ABRT --kill-after=30 $((2 * seconds + 300)) \
  "$program" --gtest_filter='Soak*' --gtest_brief=1
