#!/usr/bin/env bash
# Installs what is missing, then configures, builds and tests every lane:
# linux-debug, linux-asan, linux-tsan, win32 (wine), win64 (wine64), the fuzz
# lane (clang; each fuzz target runs briefly on its corpus), and builds the
# benchmarks (linux-release). Fails on the first failing lane.
#   scripts/test.sh [PRESET...]     only the named lanes
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

lanes=("$@")
[ "${#lanes[@]}" -gt 0 ] || lanes=(linux-debug linux-asan linux-tsan win32 win64 fuzz linux-release)
jobs="${ROB_JOBS:-$(nproc)}"

passed=0; failed=0
summary=()
for lane in "${lanes[@]}"; do
  echo "=== lane $lane"
  start=$SECONDS
  cmake --preset "$lane" >/dev/null
  if [ "$lane" = linux-release ]; then
    cmake --build --preset "$lane" -j "$jobs" --target rob_benchmarks
    # The benchmarks are measured by hand (README, Benchmarks); here they are only built and smoke-run.
    for b in build/linux-release/bench/*/*; do
      if [ -f "$b" ] && [ -x "$b" ]; then "$b" --benchmark_min_time=0.01 >/dev/null; fi
    done
    summary+=("$lane: benchmarks built and smoke-run ($((SECONDS - start)) s)")
    continue
  fi
  cmake --build --preset "$lane" -j "$jobs"
  log="build/$lane/ctest.log"
  set +e
  ctest --preset "$lane" -j "$jobs" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line"); bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  [ -n "$total" ] || { total=0; bad=1; }
  passed=$((passed + total - bad)); failed=$((failed + bad))
  summary+=("$lane: $line ($((SECONDS - start)) s)")
  if [ "$rc" -ne 0 ]; then
    printf '%s\n' "${summary[@]}"
    echo "lane $lane failed"
    echo "$passed passed, $failed failed"
    exit 1
  fi
done
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
