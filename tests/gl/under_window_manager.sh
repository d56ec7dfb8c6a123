#!/usr/bin/env bash
# Runs a command on this display (run under xvfb-run) with a window manager managing its windows,
# as on a user's desktop: windows get frames, placement and focus from openbox. Fails when no
# window manager takes the display, so that the tests behind it never run without one.
set -euo pipefail
config=$(mktemp -d)
wm=
cleanup() {
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi
    rm -rf "$config"
}
trap cleanup EXIT
XDG_CONFIG_HOME=$config openbox --sm-disable >"$config/wm.log" 2>&1 &
wm=$!
# A window manager that runs announces itself on the root window.
for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        "$@"
        exit $?
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "the window manager ended at start:"; cat "$config/wm.log"; exit 1
    fi
    sleep 0.1
done
echo "no window manager took the display within 10 s"; cat "$config/wm.log"
exit 1
