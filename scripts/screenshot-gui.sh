#!/bin/sh
# Pictures of a window plug-in for a person to look at: the window is shown on a virtual X
# display (Xvfb), bound to a fake publisher or to a real plug-in, and a PNG of every page of
# its tab widgets (or of the whole window when it has none) is written.
#   scripts/screenshot-gui.sh <build> <plugin> [<instance>] [<real plug-in>]
# With SELECT=<entry text> in the environment the list entry of that text is chosen first
# (the frontend's publication, for example SELECT=fake.Profile).
# <plugin> is a window plug-in name such as "leicadistogui" (the file <build>/plugins/tarn<plugin>.so).
# Without <real plug-in> the window is bound to the fake publisher of the table
# plugins/gui/tests/<plugin>.fake when there is one; with it (for example "cdcontrol") that
# plug-in is loaded under the same instance name. The pictures go to <build>/screenshots/.
# Needs Xvfb (apt-get install xvfb) and a build with tests (the program tarnguishot).
set -eu

[ $# -ge 2 ] || { echo "usage: $0 <build> <plugin> [<instance>] [<real plug-in>]" >&2; exit 2; }
BUILD=$(cd "$1" && pwd)
PLUGIN=$2
INSTANCE=${3:-${PLUGIN}1}
REAL=${4:-}
SRC=$(cd "$(dirname "$0")/.." && pwd)
OUT=$BUILD/screenshots
TABLE=$SRC/plugins/gui/tests/$PLUGIN.fake

[ -x "$BUILD/tarnguishot" ] || { echo "no program $BUILD/tarnguishot: build with tests first" >&2; exit 1; }
[ -f "$BUILD/plugins/tarn$PLUGIN.so" ] || { echo "no plug-in $BUILD/plugins/tarn$PLUGIN.so" >&2; exit 1; }
if [ -n "$REAL" ]; then
    [ -f "$BUILD/plugins/tarn$REAL.so" ] || { echo "no plug-in $BUILD/plugins/tarn$REAL.so" >&2; exit 1; }
    set -- --with "$REAL"
elif [ -f "$TABLE" ]; then
    set -- --table "$TABLE"
else
    set --
fi
if [ -n "${SELECT:-}" ]; then
    set -- "$@" --select "$SELECT"
fi

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number to the descriptor given.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

mkdir -p "$OUT"
if ! QT_QPA_PLATFORM=xcb TMPDIR="$WORK" "$BUILD/tarnguishot" "$PLUGIN" "$INSTANCE" "$OUT" "$@" \
        >"$WORK/shot.out" 2>"$WORK/shot.log"; then
    echo "the window could not be pictured" >&2
    cat "$WORK/shot.log" >&2
    exit 1
fi
cat "$WORK/shot.out"
