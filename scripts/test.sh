#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/setup-print-queue.sh
scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
