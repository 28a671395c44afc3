#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled sample banks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DATPL_BUILD_TESTS=OFF
exec build/src/app/atpl-practice
