#!/usr/bin/env bash
# Checks a built package: its desktop entry and metainfo validate, lintian
# finds no errors, the unpacked programs answer and find their sample tree
# beside themselves, the program starts on it, and every Qt plugin it loads
# comes from a package the package depends on. (A whole session's plugins and
# fonts are compared with the declared packages by the test suite.)
#   check-package.sh DEB
set -euo pipefail
deb=${1:?check-package.sh DEB}
if [ ! -f "$deb" ]; then
  echo "check-package: no package at $deb (scripts/package.sh builds it)" >&2
  exit 1
fi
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

# The unpacked program starts on its own sample tree, and what it loads at run
# time belongs to a package named in Depends (declared, or found by
# dpkg-shlibdeps for the libraries it links).
mkdir -p "$home/data"
if ! run QT_DEBUG_PLUGINS=1 XDG_DATA_HOME="$home/data" timeout 120 \
  "$root/usr/bin/atpl-practice" --check-start >"$work/out" 2>"$work/plugins"; then
  echo "check-package: the unpacked program did not start:" >&2
  grep -v -i -e 'plugin' -e 'metadata' -e 'qt.core' "$work/plugins" | tail -n 20 >&2
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u)
loaded=$(grep -i 'loaded library' "$work/plugins" | grep -o '"/[^"]*"' | tr -d '"' | sort -u)
if [ -z "$loaded" ]; then
  echo "check-package: the program reported no plugin it loaded (QT_DEBUG_PLUGINS)" >&2
  exit 1
fi
for file in $loaded; do
  owner=$(dpkg -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1)
  if [ -z "$owner" ] || ! grep -qx "$owner" <<<"$depends"; then
    echo "check-package: the program loads $file (${owner:-no package}), which Depends lacks:" >&2
    echo "$depends" | sed 's/^/  /' >&2
    exit 1
  fi
  echo "check-package: loads $file from $owner"
done
echo "check-package: $deb is sound"
