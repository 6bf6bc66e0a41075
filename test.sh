#!/usr/bin/env bash
# Installs everything the tests need as well (make among it), builds everything and runs
# the test suite: `make test` once make is there. Arguments go to make.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh test
exec make test "$@"
