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
# An empty regex means the stream must be empty. A command in `as_user` runs it as
# another user.
as_user=()
run() {
    local label=$1 status=$2 out_re=$3 err_re=$4
    shift 4
    local env=()
    while [ "$1" != "--" ]; do env+=("$1"); shift; done
    shift
    "${as_user[@]}" timeout 30 env -i PATH="$PATH" HOME="${HOME:-/tmp}" "${env[@]}" "$pelmora" "$@" >"$out" 2>"$err"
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

# A display that is named but does not answer is the same dead end: one line on stderr
# naming the display and why, nothing on stdout, nothing from Qt, status 1.
dead=57
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
runtime=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$runtime"' EXIT
# A socket file whose compositor has gone: bound, then closed.
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' \
    "$runtime/wayland-gone"
dead_x="X display ':$dead': no X server answers there"
tail_re="\); run it as 'xvfb-run pelmora', or use pelmora-calc without a window\$"
run "an X display that does not answer" 1 "" "^pelmora: no display answers \($dead_x$tail_re" \
    DISPLAY=:$dead --
run "X asked for by name" 1 "" "^pelmora: no display answers \($dead_x$tail_re" \
    DISPLAY=:$dead QT_QPA_PLATFORM=xcb --
run "X named by -display" 1 "" "^pelmora: no display answers \($dead_x$tail_re" \
    DISPLAY=:0 -- -display :$dead
run "a Wayland socket that is not there" 1 "" \
    "^pelmora: no display answers \(Wayland display '$runtime/wayland-$dead': No such file or directory$tail_re" \
    QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-$dead --
run "a Wayland compositor that has gone" 1 "" \
    "^pelmora: no display answers \(Wayland display '$runtime/wayland-gone': Connection refused$tail_re" \
    QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-gone --
run "a Wayland session falls back to X" 1 "" \
    "^pelmora: no display answers \(Wayland display '$runtime/wayland-gone': Connection refused; $dead_x$tail_re" \
    XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-gone DISPLAY=:$dead --
run "a platform that needs no display" 2 "" "^pelmora: unknown option '--bogus'" \
    DISPLAY=:$dead QT_QPA_PLATFORM=offscreen -- --bogus
env -i PATH="$PATH" DISPLAY=:$dead "$pelmora" >"$out" 2>"$err"
if [ "$(wc -l <"$err")" -ne 1 ] || [ -s "$out" ]; then
    echo "FAIL the message for a display that does not answer is not one line on stderr alone:"
    cat "$out" "$err"
    failures=$((failures + 1))
fi

# A loan file named on the command line is read before any window starts: one that cannot
# be opened is named with the system's reason and the status is 1, where a started window
# would have kept the program running until the timeout.
loans=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$runtime" "$loans"' EXIT
chmod 755 "$loans"
mkdir "$loans/folder.pelmora"
printf 'no loan here\n' >"$loans/text.pelmora"
printf '{"format": "pelmora-loan", "version": 1, "inputs": {"loan": "1000"}}\n' >"$loans/good.pelmora"
cannot="^pelmora: cannot open '$loans"
run "a missing loan file" 1 "" "$cannot/missing.pelmora': No such file or directory\$" \
    QT_QPA_PLATFORM=offscreen -- "$loans/missing.pelmora"
run "a folder named as a loan file" 1 "" "$cannot/folder.pelmora': Is a directory\$" \
    QT_QPA_PLATFORM=offscreen -- "$loans/folder.pelmora"
run "a file that is not a loan file" 1 "" "$cannot/text.pelmora': ." \
    QT_QPA_PLATFORM=offscreen -- "$loans/text.pelmora"
run "a missing file after one that reads" 1 "" "$cannot/missing.pelmora': No such file" \
    QT_QPA_PLATFORM=offscreen -- "$loans/good.pelmora" "$loans/missing.pelmora"
# A file its user may not read. Root reads any file, so as root the program runs as nobody.
printf '{"format": "pelmora-loan", "version": 1, "inputs": {}}\n' >"$loans/locked.pelmora"
chmod 000 "$loans/locked.pelmora"
if [ "$(id -u)" -eq 0 ]; then
    nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    if "${nobody[@]}" test -x "$pelmora" 2>/dev/null; then
        as_user=("${nobody[@]}")
    else
        echo "SKIP a loan file that may not be read: nobody cannot run $pelmora"
        nobody=()
    fi
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
    run "a loan file that may not be read" 1 "" "$cannot/locked.pelmora': Permission denied\$" \
        QT_QPA_PLATFORM=offscreen HOME=/tmp -- "$loans/locked.pelmora"
    as_user=()
fi

# A display that answers passes the check: Qt starts on it and then refuses the option.
source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual_display.sh"
if start_virtual_display; then
    env -i PATH="$PATH" DISPLAY="$DISPLAY" "$pelmora" --bogus >"$out" 2>"$err"
    got=$?
    kill "$VIRTUAL_DISPLAY_PID"
    if [ "$got" -eq 2 ] && grep -q "^pelmora: unknown option '--bogus'" "$err"; then
        echo "PASS a live X display"
    else
        echo "FAIL a live X display: status $got"; cat "$out" "$err"
        failures=$((failures + 1))
    fi
else
    echo "FAIL a live X display: none started"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
