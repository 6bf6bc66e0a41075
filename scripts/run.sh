#!/usr/bin/env bash
# Starts Pelmora from a build folder; explains what to do without a display.
set -euo pipefail
build_dir=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "Pelmora is a desktop application and there is no display here (DISPLAY is not set)." >&2
  echo "  - run it in a virtual display:   xvfb-run -a ./run.sh" >&2
  echo "  - or use the command-line tool:  $build_dir/src/cli/pelmora-calc --help" >&2
  exit 1
fi
exec "$build_dir/src/app/pelmora"
