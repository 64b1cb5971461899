#!/usr/bin/env bash
# Builds the Windows layer's test program with MinGW-w64 and runs it under Wine, in a Wine
# prefix made fresh in the build tree for every run. No display is needed: Wine's first start
# (wineboot) and the test program run with DISPLAY unset, so nothing tries to open a window.
# Usage: run-under-wine.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work_dir=$2
compiler=x86_64-w64-mingw32-g++-posix
limit=180 # seconds, for each of Wine's first start and the test run

wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || [ ! -x /usr/lib/wine/wineserver64 ] || wineserver=/usr/lib/wine/wineserver64
if ! command -v "$compiler" >/dev/null || [ -z "$wine" ]; then
    echo "windows layer: $compiler or wine64 is missing: run scripts/install-deps --tests"
    exit 1
fi

mkdir -p "$work_dir"
program=$work_dir/tst_windowslayer.exe
# -static: the program needs no MinGW runtime DLLs beside it under Wine.
"$compiler" -std=c++17 -DUNICODE -D_UNICODE -O1 -Wall -Wextra -Werror -static -I"$source_dir" \
    "$source_dir"/tests/windows/tst_windowslayer.cpp "$source_dir"/platform/win32/*.cpp \
    -o "$program" -lcrypt32 -lwintrust -lshell32 -lole32

export WINEPREFIX=$work_dir/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT

if ! timeout "$limit" "$wine" wineboot --init >"$work_dir/wineboot.log" 2>&1; then
    echo "windows layer: Wine's first start failed or took over $limit s:"
    cat "$work_dir/wineboot.log"
    exit 1
fi
"$wineserver" -w 2>/dev/null || true

# An installation folder for the self-update case: ROOT\Win32\updater.bat as it is shipped.
root=$WINEPREFIX/drive_c/nevk-root
mkdir -p "$root/Win32"
cp "$source_dir/scripts/updater.bat" "$root/Win32/"
cp "$program" "$WINEPREFIX/drive_c/"

timeout "$limit" "$wine" 'C:\tst_windowslayer.exe' 'C:\nevk-root'
