#!/bin/sh
# Takes pictures of both pages of the tarn window with the test publisher and the test
# subscriber loaded, on a virtual X display (Xvfb), so it works on a machine without a screen:
# the "Loaded Plugins" page as [picture], the "Plugin Entries" page with the publication tables
# beside it, named with "-entries" before the extension.
#   scripts/screenshot-shell.sh [build folder] [picture]
# Needs Xvfb, xwininfo, xdotool and ImageMagick's import
# (installed here when missing).
set -eu
"$(dirname "$0")/install-deps.sh" xvfb x11-utils xdotool imagemagick

BUILD=$(cd "${1:-build}" && pwd)
OUT=${2:-$BUILD/tarn-window.png}
ENTRIES=${OUT%.*}-entries.${OUT##*.}
[ -x "$BUILD/tarn" ] || { echo "no program $BUILD/tarn: build it first" >&2; exit 1; }
for p in tarntestpublisher tarntestsubscriber; do
    [ -f "$BUILD/plugins/$p.so" ] || { echo "no plug-in $BUILD/plugins/$p.so: build it first" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB_PID=
TARN_PID=
cleanup() {
    [ -n "$TARN_PID" ] && kill "$TARN_PID" 2>/dev/null && wait "$TARN_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The settings folder: the standard list holds the two test plug-ins.
cat > "$WORK/PlugPath" <<INI
[StandardPlugins]
1\\plugin="$BUILD/plugins/tarntestpublisher.so<pub><$WORK/pub.testpublisher.db>"
2\\plugin="$BUILD/plugins/tarntestsubscriber.so<sub><$WORK/sub.testsubscriber.db>"
size=2
INI

# Xvfb picks a free display and writes its number to the descriptor given.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

QT_QPA_PLATFORM=xcb TMPDIR="$WORK" "$BUILD/tarn" -c "$WORK" >"$WORK/tarn.log" 2>&1 &
TARN_PID=$!

# Wait until the window is mapped and both plug-ins have published.
WINDOW=
for _ in $(seq 100); do
    WINDOW=$(xwininfo -root -tree 2>/dev/null | awk '/"tarn( <[^"]*>)?": \("tarn"/ { print $1; exit }')
    [ -n "$WINDOW" ] && grep -q "publishes" "$WORK/tarn.log" && break
    sleep 0.1
done
[ -n "$WINDOW" ] || { echo "the tarn window did not appear" >&2; cat "$WORK/tarn.log" >&2; exit 1; }
sleep 1
import -window "$WINDOW" "$OUT"
# The second page: a click on its tab, the second one of the tab bar below the menu bar.
xdotool mousemove --window "$WINDOW" 150 42 click 1
sleep 1
import -window "$WINDOW" "$ENTRIES"
echo "$OUT"
echo "$ENTRIES"
