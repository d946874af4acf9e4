#!/bin/sh
# Takes a picture of the demonstration form of the data-bound widgets (plot, histogram,
# colour map, table, counter) bound to live publications, on a virtual X display (Xvfb),
# so it works on a machine without a screen.
#   scripts/screenshot-widgets.sh [build folder] [picture] [seconds of updates]
# Needs Xvfb (apt-get install xvfb).
set -eu

BUILD=$(cd "${1:-build}" && pwd)
OUT=${2:-$BUILD/tarn-widgets.png}
SECONDS_SHOWN=${3:-4}
[ -x "$BUILD/tarnwidgetsdemo" ] || { echo "no program $BUILD/tarnwidgetsdemo: build it first" >&2; exit 1; }
[ -f "$BUILD/plugins/tarntestpublisher.so" ] || { echo "no test publisher in $BUILD/plugins: build it first" >&2; exit 1; }

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number to the descriptor given.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

# The demonstration saves its own window once it has shown a few seconds of updates.
if ! QT_QPA_PLATFORM=xcb TMPDIR="$WORK" "$BUILD/tarnwidgetsdemo" "$OUT" "$SECONDS_SHOWN" >"$WORK/demo.log" 2>&1; then
    echo "the demonstration failed" >&2
    cat "$WORK/demo.log" >&2
    exit 1
fi
[ -s "$OUT" ] || { echo "no picture written" >&2; cat "$WORK/demo.log" >&2; exit 1; }
echo "$OUT"
