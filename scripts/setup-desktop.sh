#!/usr/bin/env bash
# Starts a virtual X display with a real window manager (Xvfb and openbox) for
# the real-desktop test, unless one answers already, and prints the display
# name to use. Under CI a desktop that cannot start fails the run; elsewhere
# the script only says so and prints nothing, and the test skips.
#   setup-desktop.sh [DISPLAY_NUMBER]   (87 by default)
set -uo pipefail
number=${1:-87}
display=":$number"

started=()
fail() {
  echo "setup-desktop: $*" >&2
  # What this run started and could not finish goes away again.
  ((${#started[@]})) && kill "${started[@]}" 2>/dev/null
  if [ "${CI:-}" = "true" ]; then
    exit 1
  fi
  echo "setup-desktop: the real-desktop test will be skipped" >&2
  exit 0
}

wm_running() {
  # openbox names itself on the root window once it manages the display.
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

for tool in Xvfb openbox xprop xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

if ! DISPLAY=$display xdpyinfo >/dev/null 2>&1; then
  setsid Xvfb "$display" -screen 0 2560x1600x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 </dev/null &
  started+=($!)
  for _ in $(seq 300); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $display"
fi
if ! wm_running; then
  DISPLAY=$display setsid openbox >/dev/null 2>&1 </dev/null &
  started+=($!)
  for _ in $(seq 300); do
    wm_running && break
    sleep 0.1
  done
  wm_running || fail "openbox did not start on $display"
fi
echo "$display"
