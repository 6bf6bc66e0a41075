#!/usr/bin/env bash
# Installs what building and running Pelmora needs (make among it, so this works on a
# Debian without make), builds pelmora and pelmora-calc and starts the window:
# `make run` once make is there. Arguments go to make (`./run.sh BUILD_DIR=out`).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh run
exec make run "$@"
