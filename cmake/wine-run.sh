#!/bin/sh
# wine-run.sh PREFIX DLLDIR PROGRAM [ARGS...]
#
# Runs a Windows program of the build under Wine: the Wine prefix PREFIX (a
# folder of the build tree, made on first use), the DLLs in DLLDIR found
# first, Wine's own messages off.  The program's exit status is returned.
#
#   wine-run.sh PREFIX DLLDIR --init   only makes the prefix (if missing) and
#                                      waits until Wine has finished with it
set -eu
if [ $# -lt 3 ]; then
  echo "usage: wine-run.sh PREFIX DLLDIR PROGRAM [ARGS...]" >&2
  exit 2
fi
WINEPREFIX=$1
dlldir=$2
shift 2

export WINEPREFIX
export WINEARCH=win32
export WINEDEBUG=-all
# A new prefix would offer to install Wine's .NET and HTML engines (neither is
# wanted, and without a display the offer would wait); the menu builder would
# write desktop entries into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Unix folders are reached as drive Z:, which a new prefix maps to /.
WINEPATH="Z:$(printf '%s' "$dlldir" | tr / '\\')"
export WINEPATH

if [ "$1" = --init ]; then
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
  fi
  wineserver -w
  exit 0
fi

# The prefix's session, its server and Wine's own background processes, is
# started apart from the program, with no hold on its output streams: started
# by the program, they would inherit them and keep a caller that reads the
# output to its end (ctest) waiting until the session ends.  The server stays
# for 3 seconds after its last program and is shared by the programs running
# meanwhile; when a session is running already, both commands return at once.
wineserver -p3 </dev/null >/dev/null 2>&1 || true
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
exec wine "$@"
