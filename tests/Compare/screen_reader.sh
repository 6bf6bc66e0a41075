#!/usr/bin/env bash
# The comparison and schedule windows read by a real AT-SPI client: an X display, a
# session bus and the accessibility bus of their own, the windows shown by show_windows
# and read by read_windows.py from another process, as a screen reader reads them.
#   screen_reader.sh SHOW_WINDOWS READ_WINDOWS.PY OFFERS-FOLDER
set -uo pipefail
show=$1 reader=$2 offers=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual_display.sh"
start_virtual_display || exit 1
trap 'kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null' EXIT

dbus-run-session -- bash -s "$show" "$reader" "$offers" <<'SESSION'
show=$1 reader=$2 offers=$3
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
scratch=$(mktemp -d)
# Xvfb 21.1 may drop a client that connects the moment another has closed, as the bus
# launcher's own X connection just has; a window that could not connect is started again.
for attempt in 1 2 3; do
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8 \
        "$show" --schedule "$offers/every-total.pelmora" \
        "$offers/bank-a.pelmora" "$offers/bank-b.pelmora" "$offers/bank-c.pelmora" \
        >"$scratch/out" 2>"$scratch/err" &
    app=$!
    for _ in $(seq 1 300); do
        grep -q shown "$scratch/out" && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    grep -q shown "$scratch/out" && break
    grep -q "could not connect to display" "$scratch/err" || break
    wait "$app" 2>/dev/null
    sleep 0.2
done
if ! grep -q shown "$scratch/out"; then
    echo "show_windows did not show its windows:"; cat "$scratch/err"
    kill "$app" "$launcher" 2>/dev/null; exit 1
fi
/usr/bin/python3 "$reader" "$(basename "$show")"
status=$?
kill "$app" "$launcher" 2>/dev/null
wait "$app" 2>/dev/null
rm -rf "$scratch"
exit "$status"
SESSION
