#!/usr/bin/env bash
# The main job: installs what is missing, builds the native lane and runs the
# `kelvo demo` tour against the virtual controller (or, while the client is not
# there yet, the example program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux-debug >/dev/null
cmake --build --preset linux-debug -j "${ROB_JOBS:-$(nproc)}"
bin=build/linux-debug
if [ -x "$bin/tools/kelvo/kelvo" ]; then
  exec "$bin/tools/kelvo/kelvo" demo "$@"
fi
example=$(find "$bin/examples" -maxdepth 2 -type f -perm -u+x -name 'example_*' | sort | head -n 1)
[ -n "$example" ] || { echo "main: nothing to run yet" >&2; exit 1; }
exec "$example" "$@"
