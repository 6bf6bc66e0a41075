#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb of its own, and gives the command's status.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
start_virtual_display || exit 1
"$@"
status=$?
kill "$VIRTUAL_DISPLAY_PID"
exit "$status"
