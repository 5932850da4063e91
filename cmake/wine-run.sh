#!/usr/bin/env bash
# Runs a Windows program under wine in the lane's own prefix.
#   wine-run.sh ARCH PREFIX PROGRAM [ARGS...]   ARCH is win32 or win64
#   wine-run.sh ARCH PREFIX --init              creates the prefix (once)
# The prefix lives in the build tree: no display, no debug output.
set -euo pipefail
arch="$1"; prefix="$2"; shift 2
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all DISPLAY=
unset WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "$arch" = win64 ]; then wine=/usr/lib/wine/wine64; else wine=/usr/lib/wine/wine; fi
[ -x "$wine" ] || wine=wine

init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.rob-ready" ]; then
    "$wine" wineboot -i >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w 2>/dev/null || wineserver -w 2>/dev/null || true
    touch "$WINEPREFIX/.rob-ready"
  fi
  flock -u 9
}

init_prefix
if [ "${1:-}" = "--init" ]; then exit 0; fi
exec "$wine" "$@"
