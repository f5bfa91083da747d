#!/usr/bin/env bash
# The window smoke test: runs the demo's self-check in a real X window under
# Xvfb, then its pages check there. Skipped (exit 77) when xvfb-run is not
# installed.
set -euo pipefail
demo="$1"
screenshot="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window smoke test skipped: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
rm -f "$screenshot"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$demo" --self-check --screenshot "$screenshot"
test -s "$screenshot"
# Again on a screen scaled by 2, where the window paints and reads back two
# screen pixels a window pixel.
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 1600x1600x24" "$demo" --self-check
# The navigation stack with its web page in the real window: the display
# must keep showing what the window paints once the web engine runs.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$demo" --pages-check
