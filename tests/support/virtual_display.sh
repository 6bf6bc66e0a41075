# Sourced by shell tests that need a real X display. Xvfb picks a free display number
# itself (-displayfd) and reports it once it takes connections, so tests that start
# displays at the same time never race for one, as xvfb-run's lock-file guess can.

# Starts Xvfb, exports DISPLAY and sets VIRTUAL_DISPLAY_PID; the caller stops it.
# Without a display after 60 s, prints Xvfb's output and returns 1.
start_virtual_display() {
    local scratch
    scratch=$(mktemp -d)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" \
        2>"$scratch/log" &
    VIRTUAL_DISPLAY_PID=$!
    for _ in $(seq 1 600); do
        [ -s "$scratch/display" ] && break
        kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$scratch/display" ]; then
        DISPLAY=:$(head -n1 "$scratch/display")
        export DISPLAY
        rm -rf "$scratch"
        return 0
    fi
    echo "Xvfb gave no display; it printed:"
    cat "$scratch/log"
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null
    VIRTUAL_DISPLAY_PID=
    rm -rf "$scratch"
    return 1
}
