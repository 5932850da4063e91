#!/usr/bin/env bash
# Runs every fuzz target of the fuzz lane for SECONDS each, on its checked-in
# corpus and dictionary; what a run finds new goes to build/fuzz/runs/<target>/
# (the checked-in corpus is only read). A crash leaves its input there as
# crash-*, and the script fails.
#   fuzz/run.sh SECONDS [TARGET...]
# Environment: ROB_FUZZ_WORKERS  parallel fuzzing processes per target (default 1)
#              ROB_FUZZ_PARALLEL targets fuzzed at the same time (default 1)
# The worker count times the parallel count is the number of cores used.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2; exit 2; }
seconds=$1; shift
workers="${ROB_FUZZ_WORKERS:-1}"
parallel="${ROB_FUZZ_PARALLEL:-1}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${ROB_JOBS:-4}"
list=build/fuzz/fuzzers.txt

run_one() {
  local name=$1 program=$2 corpus=$3 dict=$4
  local out="$PWD/build/fuzz/runs/$name"
  mkdir -p "$out/corpus"
  local args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/")
  [ -z "$dict" ] || args+=(-dict="$dict")
  if [ "$workers" -gt 1 ]; then args+=(-jobs="$workers" -workers="$workers"); fi
  local dirs=("$out/corpus")
  [ -z "$corpus" ] || dirs+=("$corpus")
  rm -f "$out"/fuzz-*.log
  # Workers write their logs (fuzz-N.log) into the current folder.
  if (cd "$out" && "$program" "${args[@]}" "${dirs[@]}" >"$out/log.txt" 2>&1); then
    echo "$name: $(cat "$out"/log.txt "$out"/fuzz-*.log 2>/dev/null | grep -h 'stat::number_of_executed_units' | awk '{s+=$2} END {print s+0}') executions, no finding"
  else
    echo "$name: FAILED, see $out/log.txt and $out/crash-*" >&2
    return 1
  fi
}

selected=("$@")
pids=(); status=0
while IFS=$'\t' read -r name program corpus dict; do
  if [ "${#selected[@]}" -gt 0 ] && [[ ! " ${selected[*]} " == *" $name "* ]]; then continue; fi
  run_one "$name" "$program" "$corpus" "$dict" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done <"$list"
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
