#!/usr/bin/env bash
# Builds a Release tree the way a packager does (the distribution's compiler
# and build flags, warnings not errors) and writes the Debian package
# dist/atpl-practice_<version>_<arch>.deb.
#   package.sh [BUILD_DIR]   (build-package by default)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

# Debian's hardening and optimisation flags, as dpkg-buildpackage would set them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS" # CMake does not read CPPFLAGS
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DATPL_BUILD_TESTS=OFF
cmake --build "$dir" --parallel "$(nproc)"
rm -f dist/atpl-practice_*.deb
(cd "$dir" && cpack -G DEB)
ls dist/atpl-practice_*.deb
