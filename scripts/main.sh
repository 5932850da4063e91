#!/usr/bin/env bash
# The main job: installs what is missing, builds the native lane and runs the
# `kelvo demo` tour, which always runs against the simulated controller built
# into the program (it says so in its first line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux-debug >/dev/null
cmake --build --preset linux-debug -j "${ROB_JOBS:-$(nproc)}"
exec build/linux-debug/tools/kelvo/kelvo demo "$@"
