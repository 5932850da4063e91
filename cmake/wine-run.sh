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

if [ -x /usr/lib/wine/wineserver ]; then wineserver=/usr/lib/wine/wineserver; else wineserver=wineserver; fi

# A wineserver that ends with its last client can be on its way out just as the
# next test's client connects, which then fails ("recvmsg: Connection reset by
# peer"). So the prefix gets a server that stays 60 seconds after its last
# client. The system processes that a new server brings up live as long as it
# does and keep the standard streams of the program that started them: a test
# runner reading those would wait for them. So whoever starts the server also
# starts them, with no streams, before any test's program runs.
init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.rob-ready" ]; then
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$wineserver" -w 2>/dev/null || true
    touch "$WINEPREFIX/.rob-ready"
  fi
  if "$wineserver" -p60 </dev/null >/dev/null 2>&1; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
  flock -u 9
  exec 9>&-
}

init_prefix
if [ "${1:-}" = "--init" ]; then exit 0; fi
exec "$wine" "$@"
