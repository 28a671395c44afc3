#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from its
# seed corpus in fuzz/corpus/; fails when any target finds a crash, a leak, a
# hang or a broken invariant. FUZZ_SECONDS sets the time per target (20 s).
#   fuzz.sh [TARGET...]    (names without the fuzz_ prefix; all when none)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
dir=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DATPL_FUZZ=ON -DATPL_WERROR=ON -DATPL_BUILD_TESTS=OFF -DATPL_BENCH=OFF >/dev/null
cmake --build "$dir" --target atpl_fuzzers --parallel "$(nproc)"

if (($#)); then
  targets=("$@")
else
  targets=()
  shopt -s nullglob
  for corpus in fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")")
  done
fi

if ((${#targets[@]} == 0)); then
  echo "fuzz.sh: no fuzz targets (fuzz/corpus/ holds no folder)" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  if [ ! -x "$dir/fuzz/fuzz_$target" ]; then
    echo "fuzz.sh: $dir/fuzz/fuzz_$target was not built" >&2
    exit 1
  fi
done

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
  work="$dir/fuzz-work/$target"
  artifacts="$dir/fuzz-artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz_$target for ${seconds}s"
  # New inputs go to the work folder; the seeds in the repository stay as they are.
  if ! "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$work" "fuzz/corpus/$target" 2>"$dir/fuzz-work/$target.log"; then
    tail -n 60 "$dir/fuzz-work/$target.log"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$dir/fuzz-work/$target.log" | tr '\n' ' '
    echo
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/fuzz-artifacts/)" >&2
  exit 1
fi
