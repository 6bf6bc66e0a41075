#!/usr/bin/env bash
# The running pelmora ignores SIGXFSZ, so a file size limit turns into a write error
# that its saves report, not into the end of the program. Read from the kernel's view
# of the real process, started headless.
set -uo pipefail
pelmora=$1
QT_QPA_PLATFORM=offscreen "$pelmora" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
# SIGXFSZ is signal 25: bit 24 of the ignored-signals mask. The window takes a moment
# to start; the mask is set at the very beginning of main.
for _ in $(seq 1 100); do
    mask=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
    if [ -n "$mask" ] && (( (16#$mask >> 24) & 1 )); then
        echo "PASS SIGXFSZ is ignored"
        exit 0
    fi
    sleep 0.1
done
echo "FAIL SIGXFSZ is not ignored by the running program (SigIgn ${mask:-unknown})"
exit 1
