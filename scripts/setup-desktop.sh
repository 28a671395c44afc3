#!/usr/bin/env bash
# Starts a virtual X display with a real window manager (Xvfb and openbox) for
# the real-desktop test, unless one answers already, and prints the display
# name to use. Under CI (CI set, and not "false" or "0") a desktop that cannot
# start fails the run; elsewhere the script only says so and prints nothing,
# and the test skips.
#   setup-desktop.sh [DISPLAY_NUMBER]   (87 by default)
# The fontconfig caches are built first, as a first start would build them:
# on a machine that has just installed its fonts, openbox would otherwise
# spend its start-up deadline building them. Each server gets START_SECONDS
# (120) to answer, room for a cold machine whose two cores are busy.
set -uo pipefail
number=${1:-87}
display=":$number"
start_seconds=${START_SECONDS:-120}

under_ci() { [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]; }

logs=$(mktemp -d)
started=()
fail() {
  echo "setup-desktop: $*" >&2
  # What this run started and could not finish goes away again.
  ((${#started[@]})) && kill "${started[@]}" 2>/dev/null
  rm -rf "$logs"
  if under_ci; then
    exit 1
  fi
  echo "setup-desktop: the real-desktop test will be skipped" >&2
  exit 0
}

# not_started NAME PID LOG: fails, saying why a server that was started does
# not answer.
not_started() {
  local name=$1 pid=$2 log=$3 state
  if kill -0 "$pid" 2>/dev/null; then
    state="it is still running after $start_seconds s without answering"
  else
    wait "$pid" 2>/dev/null
    state="it ended with status $?"
  fi
  fail "$name did not start on $display: $state; its output:
$(tail -n 20 "$log" | sed 's/^/  /')"
}

wm_running() {
  # openbox names itself on the root window once it manages the display.
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
x_running() { DISPLAY=$display xdpyinfo >/dev/null 2>&1; }

# wait_for CHECK PID: true once CHECK holds, within the start deadline; false
# at once when the server PID ends first.
wait_for() {
  local until=$((SECONDS + start_seconds))
  while ((SECONDS < until)); do
    "$1" && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  "$1"
}

for tool in Xvfb openbox xprop xdpyinfo fc-cache; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

# Builds only the caches that are missing or out of date; quick when warm.
fc-cache >"$logs/fc-cache" 2>&1 || fail "fc-cache failed: $(tail -n 5 "$logs/fc-cache")"

# start_servers: true once both answer. Xvfb runs with -noreset: by default it
# resets when its last client leaves, and the check that it answers is such a
# client, so the window manager connecting just after would find no display.
# A server that ends early all the same is started again, up to three times.
start_servers() {
  local try
  for try in 1 2 3; do
    if ! x_running; then
      setsid Xvfb "$display" -screen 0 2560x1600x24 -dpi 96 -nolisten tcp -noreset >"$logs/xvfb" 2>&1 </dev/null &
      started+=($!)
      if ! wait_for x_running "${started[-1]}"; then
        kill -0 "${started[-1]}" 2>/dev/null && not_started Xvfb "${started[-1]}" "$logs/xvfb"
        ((try < 3)) && { sleep 1; continue; }
        not_started Xvfb "${started[-1]}" "$logs/xvfb"
      fi
    fi
    wm_running && return 0
    DISPLAY=$display setsid openbox >"$logs/openbox" 2>&1 </dev/null &
    started+=($!)
    wait_for wm_running "${started[-1]}" && return 0
    kill -0 "${started[-1]}" 2>/dev/null && not_started openbox "${started[-1]}" "$logs/openbox"
    ((try < 3)) || not_started openbox "${started[-1]}" "$logs/openbox"
    echo "setup-desktop: openbox ended at once (try $try of 3); starting again" >&2
    sleep 1
  done
}
start_servers
rm -rf "$logs"
echo "$display"
