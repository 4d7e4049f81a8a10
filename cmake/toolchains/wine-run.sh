#!/usr/bin/env bash
# Runs a Windows program under wine for CTest.
#   wine-run.sh PREFIX PROGRAM [ARGS...]   run PROGRAM in the wine prefix PREFIX
#   wine-run.sh PREFIX --init              only set the prefix up
# Quiet (no wine debug channels, no Mono or Gecko installer), with a prefix
# of the build tree's own and no menu entries written, so that nothing
# depends on or lands in the user's home. The C runtime writes "\r\n" on a
# text-mode stdout; it is taken back to "\n" so that output compares line by
# line with the Linux builds, unless WINE_RUN_RAW_OUTPUT is set: then the
# program's bytes pass as they are, for tests of what it writes.
set -uo pipefail

export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# The first start creates the prefix, which takes seconds: do it once, under
# a lock, so that concurrent tests neither race nor time out on it.
if [ ! -e "$WINEPREFIX/.initialised" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.initialised" ]; then
      wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.initialised"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
[ "${1:-}" = "--init" ] && exit 0

# Keep the server up between the short test programs; it leaves on its own
# ten seconds after the last one. When this call started it, bring wine's
# background services up with no tie to our output: started by the program
# itself, they would inherit its stdout and hold CTest's pipe open.
if wineserver -p10 >/dev/null 2>&1; then
  wine cmd /c exit >/dev/null 2>&1 </dev/null
fi

if [ -n "${WINE_RUN_RAW_OUTPUT:-}" ]; then
  wine "$@"
  exit $?
fi
wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
