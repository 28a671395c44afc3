#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (on the bundled
# sample banks unless a tree of your own is set).
#   run.sh           starts the program and stays until it is closed
#   run.sh --check   starts it offscreen, waits for the test selection window
#                    and ends by itself: 0 once the window is shown, else 1
# The build tree is build/, shared with scripts/test.sh: only the program and
# the sample tree are built here, and the options set are the ones the test
# command sets too, so neither undoes what the other built.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *)
    echo "usage: scripts/run.sh [--check]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh
# Configured as the test command configures it; the program is built alone.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATPL_WERROR=ON \
  -DATPL_BUILD_TESTS=ON -DATPL_BENCH=ON -DATPL_SANITIZE=OFF -DATPL_FUZZ=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target atpl-practice atpl_sample_tree

program=build/src/app/atpl-practice
samples=build/sample-tree
if ! $check; then
  # With no tree named (--data, VAD_ROOT or ~/.local/share/atpl-practice/VAD)
  # the program reads the sample tree of its build.
  exec "$program"
fi

# The check touches nothing of the user's: its history lives in a folder of
# its own, removed afterwards. A program that hangs before its event loop is
# stopped by the outer deadline; the program's own one is 60 s.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
start=$SECONDS
status=0
XDG_DATA_HOME="$home" QT_QPA_PLATFORM=offscreen timeout --kill-after=10 120 \
  "$program" --data "$samples" --check-start || status=$?
if ((status != 0)); then
  ((status == 124)) && echo "run.sh: the program did not end within 120 s" >&2
  echo "run.sh --check: FAILED (exit $status)" >&2
  exit 1
fi
echo "run.sh --check: the program started on the sample banks ($((SECONDS - start)) s)"
