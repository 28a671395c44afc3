#!/usr/bin/env bash
# Makes a PDF-writing print queue the default printer, so the printout can be
# tested end to end: starts the print spooler when it is not running and adds
# the queue. Needs root; without it (or without CUPS) it only says so, and the
# printout test skips.
set -uo pipefail

if lpstat -d 2>/dev/null | grep -q 'system default destination: PDF'; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || ! command -v cupsd >/dev/null; then
  echo "setup-print-queue: no default printer; the printout test will be skipped" >&2
  exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  # No service manager here: run the spooler in the foreground, detached.
  setsid cupsd -f >/dev/null 2>&1 < /dev/null &
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.2
  done
fi

# pdftocairo keeps the text of the printout readable in the PDF.
lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo &&
  lpadmin -d PDF ||
  echo "setup-print-queue: could not add the PDF queue; the printout test will be skipped" >&2
exit 0
