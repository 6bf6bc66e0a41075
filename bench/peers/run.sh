#!/usr/bin/env bash
# pelmora-calc timed beside the JavaScript packages a user would pick (peers.mjs): installs
# them with npm into PEERS-FOLDER (once; the versions are pinned so that runs compare) and
# runs the comparison there, where node finds them. Run by `make bench`, not by the tests:
# it needs the npm registry and takes some seconds.
# Usage: run.sh PELMORA-CALC PEERS-FOLDER
set -euo pipefail
calc=$(realpath "$1") folder=$2
here=$(dirname "$(realpath "$0")")
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
    echo "bench/peers: node and npm are needed (apt-get install nodejs npm)" >&2
    exit 1
fi
mkdir -p "$folder"
if [ ! -d "$folder/node_modules/@webcarrot/xirr" ] || [ ! -d "$folder/node_modules/xirr" ] ||
    [ ! -d "$folder/node_modules/@formulajs/formulajs" ]; then
    npm install --prefix "$folder" --no-audit --no-fund --no-save \
        @formulajs/formulajs@4.6.1 xirr@1.1.0 @webcarrot/xirr@3.0.1 >/dev/null
fi
cp "$here/peers.mjs" "$folder/peers.mjs"
node "$folder/peers.mjs" "$calc"
