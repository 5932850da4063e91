#!/usr/bin/env bash
# The Windows ZIP as a user gets it: packed from this build, unpacked into a
# folder of its own, its modules registered from there with regsvr32 in a new
# wine prefix, and the client run from there.
#   ZipUnderWine.sh WINE_RUN ARCH BUILD_DIR WORK [KELVO_ARGS...]
set -euo pipefail
wine_run="$1"; arch="$2"; build="$3"; work="$4"; shift 4
rm -rf "$work"; mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/package" >/dev/null
zip=$(ls "$work"/package/*.zip)
unzip -q "$zip" -d "$work/unpacked"
bin=$(dirname "$(find "$work/unpacked" -name kelvo.exe | head -n 1)")
for file in robkelvo.dll robvirtualcontroller.dll robkelvops.dll RobKelvo.tlb RobChannel.tlb kelvo.exe; do
  [ -f "$bin/$file" ] || { echo "the package has no $file"; exit 1; }
done
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
prefix="$work/wineprefix"
"$wine_run" "$arch" "$prefix" regsvr32 /s "$(windows_path "$bin/robkelvo.dll")"
"$wine_run" "$arch" "$prefix" regsvr32 /s "$(windows_path "$bin/robvirtualcontroller.dll")"
"$wine_run" "$arch" "$prefix" regsvr32 /s "$(windows_path "$bin/robkelvops.dll")"
"$wine_run" "$arch" "$prefix" "$(windows_path "$bin/kelvo.exe")" "$@"
