#!/usr/bin/env bash
# Makes a PDF-writing print queue the default printer, so the printout can be
# tested end to end: starts the print spooler when it is not running and adds
# the queue. Needs root and CUPS. Under CI (CI set, and not "false" or "0") any
# failure fails the script, as the printout test would fail without the
# queue; elsewhere it only says so, and the printout test skips.
set -uo pipefail

under_ci() { [ -n "${CI:-}" ] && [ "$CI" != false ] && [ "$CI" != 0 ]; }
give_up() {
  if under_ci; then
    echo "setup-print-queue: FAILED: $*" >&2
    exit 1
  fi
  echo "setup-print-queue: $*; the printout test will be skipped" >&2
  exit 0
}
default_is_pdf() {
  lpstat -d 2>/dev/null | grep -q 'system default destination: PDF$' &&
    lpstat -v PDF 2>/dev/null | grep -q ': cups-pdf:'
}

default_is_pdf && exit 0
command -v cupsd >/dev/null && command -v lpadmin >/dev/null ||
  give_up "CUPS is not installed (packages cups, printer-driver-cups-pdf)"
[ "$(id -u)" -eq 0 ] || give_up "adding a print queue needs root"

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  # No service manager here: run the spooler in the foreground, detached.
  setsid cupsd -f >/dev/null 2>&1 </dev/null &
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.2
  done
  lpstat -r 2>/dev/null | grep -q 'is running' || give_up "the print spooler did not start in 10 s"
fi

# pdftocairo keeps the text of the printout readable in the PDF. The driver
# file is deprecated by CUPS but still the way to set up this queue.
ppd=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
lpadmin -p PDF -E -v cups-pdf:/ -m "$ppd" -o pdftops-renderer-default=pdftocairo 2>&1 |
  grep -v 'Printer drivers are deprecated' >&2
[ "${PIPESTATUS[0]}" -eq 0 ] || give_up "could not add the PDF queue"
lpadmin -d PDF || give_up "could not make the PDF queue the default printer"
default_is_pdf || give_up "the PDF queue is not the default printer after setting it up"
echo "setup-print-queue: the default printer is the PDF queue"
