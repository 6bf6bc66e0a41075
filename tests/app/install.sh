#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts exactly the expected files in place, and
# the installed pelmora-calc runs from there.
set -euo pipefail
build_dir=$1
expected=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if ! diff <(LC_ALL=C sort "$expected") <(echo "$actual"); then
    echo "FAIL the installed files differ from $expected (< expected, > installed)"
    exit 1
fi
for program in pelmora pelmora-calc; do
    [ -x "$prefix/bin/$program" ] || { echo "FAIL bin/$program is not executable"; exit 1; }
done
"$prefix/bin/pelmora-calc" --version | grep -q "^pelmora-calc (Pelmora) "
echo "installed exactly the $(echo "$actual" | wc -l) expected files"
