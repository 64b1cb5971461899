#!/usr/bin/env bash
# Runs a command on an X display: the one in DISPLAY when it answers, otherwise a private Xvfb
# that picks a free display number itself (-displayfd), so windowed tests can run in parallel.
# NEVK_XVFB_SCREEN sets its screen (WIDTHxHEIGHTxDEPTH) for tests that need more device pixels.
# The screen has 96 dots per inch, as a desktop at 100 %: the window's scale factor is 1 unless
# a test sets QT_SCALE_FACTOR.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/fd"
Xvfb -displayfd 3 -screen 0 "${NEVK_XVFB_SCREEN:-1280x1024x24}" -dpi 96 -nolisten tcp 3>"$fifo_dir/fd" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo_dir/fd"
rm -rf "$fifo_dir"
export DISPLAY=":$display_number"
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
