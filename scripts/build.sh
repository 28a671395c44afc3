#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...]
# Warnings are errors here; a plain cmake configure leaves them warnings.
set -euo pipefail
dir=${1:-build}
shift || true
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATPL_WERROR=ON "$@"
cmake --build "$dir" --parallel "$(nproc)"
