#!/usr/bin/env bash
# Checks a built package: its desktop entry and metainfo validate, lintian
# finds no errors, and the unpacked programs answer and find their sample tree
# beside themselves.
#   check-package.sh DEB
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
root=$work/root

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
# Errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

# The unpacked programs, away from where they were built and with an empty home.
home=$work/home
mkdir -p "$home"
run() { env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$@"; }
run "$root/usr/bin/atpl-practice" --version
run "$root/usr/bin/vadbank" --version
run "$root/usr/bin/atpl-results" --version
test -f "$root/usr/share/man/man1/atpl-results.1.gz"
test -f "$root/usr/share/atpl-practice/sample-tree/TestSets/Categories/Primary.txt"
run "$root/usr/bin/vadbank" check "$root/usr/share/atpl-practice/sample-tree" --runs 10 >/dev/null
if run "$root/usr/bin/atpl-practice" --data "$work/none" 2>"$work/err"; then
  echo "check-package: --data with a missing folder did not fail" >&2
  exit 1
fi
grep -q "$work/none" "$work/err"
echo "check-package: $deb is sound"
