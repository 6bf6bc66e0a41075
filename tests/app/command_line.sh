#!/usr/bin/env bash
# pelmora's command line through the real binary, in a bare environment: --help and
# --version need no display, a missing display is one line and status 1 (never Qt's
# abort), and arguments Qt does not take are refused.
set -uo pipefail
pelmora=$1
version=$2
failures=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# run LABEL STATUS STDOUT-REGEX STDERR-REGEX ENV... -- ARGS...
# An empty regex means the stream must be empty.
run() {
    local label=$1 status=$2 out_re=$3 err_re=$4
    shift 4
    local env=()
    while [ "$1" != "--" ]; do env+=("$1"); shift; done
    shift
    timeout 30 env -i PATH="$PATH" HOME="${HOME:-/tmp}" "${env[@]}" "$pelmora" "$@" >"$out" 2>"$err"
    local got=$?
    local ok=1
    [ "$got" -eq "$status" ] || ok=0
    if [ -z "$out_re" ]; then [ ! -s "$out" ] || ok=0; else grep -Eq -- "$out_re" "$out" || ok=0; fi
    if [ -z "$err_re" ]; then [ ! -s "$err" ] || ok=0; else grep -Eq -- "$err_re" "$err" || ok=0; fi
    if [ "$ok" -eq 1 ]; then
        echo "PASS $label"
    else
        echo "FAIL $label: status $got (wanted $status)"
        echo "--- stdout"; cat "$out"; echo "--- stderr"; cat "$err"
        failures=$((failures + 1))
    fi
}

no_display_line="^pelmora: no display .*xvfb-run pelmora.*pelmora-calc"

run "help without a display" 0 "^Usage: pelmora " "" -- --help
run "-h is --help" 0 "^Usage: pelmora " "" -- -h
run "help after other arguments" 0 "xvfb-run" "" -- -style fusion --help
run "version without a display" 0 "^pelmora \(Pelmora\) $version\$" "" -- --version
run "help with a display that is not there" 0 "^Usage: pelmora " "" DISPLAY=:97 -- --help
run "no display at all" 1 "" "$no_display_line" --
run "empty display variables" 1 "" "$no_display_line" DISPLAY= WAYLAND_DISPLAY= --
run "unknown option, no display" 1 "" "$no_display_line" -- --bogus
run "unknown option" 2 "" "^pelmora: unknown option '--bogus'" QT_QPA_PLATFORM=offscreen -- --bogus
run "stray argument" 2 "" "^pelmora: unexpected argument 'file.txt'" QT_QPA_PLATFORM=offscreen -- file.txt
run "loan file with a stray argument" 2 "" "^pelmora: unexpected argument 'file.txt'" QT_QPA_PLATFORM=offscreen -- bank.pelmora file.txt
run "platform given as an option" 2 "" "^pelmora: unknown option '--bogus'" -- -platform offscreen --bogus

# The no-display message is a single line.
env -i PATH="$PATH" "$pelmora" >/dev/null 2>"$err"
if [ "$(wc -l <"$err")" -ne 1 ]; then
    echo "FAIL the no-display message is not one line:"; cat "$err"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
