#!/usr/bin/env bash
# The desktop entry, the metainfo file and the man pages as the desktop's own tools
# read them, and the application id and version kept alike across them.
set -uo pipefail
source_dir=$1
app_id=$2
version=$3
pelmora=$4
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

desktop=$source_dir/src/app/$app_id.desktop
metainfo=$source_dir/src/app/$app_id.metainfo.xml

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate $metainfo"

for page in "$source_dir/src/app/pelmora.1" "$source_dir/src/cli/pelmora-calc.1"; do
    # groff exits 0 after a warning; any output at all is a fault.
    warnings=$(groff -ww -z -man "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
    grep -q "^\.TH .* \"Pelmora $version\"" "$page" || fail "$page does not name Pelmora $version"
done

grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
[ -f "$source_dir/src/app/$app_id.svg" ] || fail "no icon $app_id.svg"

# Docks group a window with the launcher whose StartupWMClass names the class part of
# the window's WM_CLASS; read the class off the real main window in a virtual display
# (on xcb, whatever platform the other tests run on). What Pelmora prints is kept, to
# say why a window did not appear.
wm_class=$(grep '^StartupWMClass=' "$desktop" | cut -d= -f2-)
source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual_display.sh"
pelmora_log=$(mktemp)
VIRTUAL_DISPLAY_PID=
pelmora_pid=
finish() {
    [ -z "$pelmora_pid" ] || kill "$pelmora_pid" 2>/dev/null
    [ -z "$VIRTUAL_DISPLAY_PID" ] || kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null
    rm -f "$pelmora_log"
}
trap finish EXIT
window=
why="no virtual display"
if start_virtual_display; then
    why="no window named Pelmora in 60 s"
    QT_QPA_PLATFORM=xcb "$pelmora" >"$pelmora_log" 2>&1 &
    pelmora_pid=$!
    for _ in $(seq 1 600); do
        window=$(xwininfo -root -tree | grep -m1 '"Pelmora[^"]*": ("')
        [ -n "$window" ] && break
        if ! kill -0 "$pelmora_pid" 2>/dev/null; then
            wait "$pelmora_pid"
            why="Pelmora ended with status $? before its window appeared"
            pelmora_pid=
            break
        fi
        sleep 0.1
    done
fi
echo "main window: $window"
# xwininfo shows WM_CLASS as ("instance" "class").
class=$(echo "$window" | sed -n 's/.*("[^"]*" "\([^"]*\)").*/\1/p')
if [ -z "$class" ]; then
    fail "the main window did not appear in a virtual display: $why"
    [ -s "$pelmora_log" ] && { echo "-- Pelmora printed:"; cat "$pelmora_log"; }
fi
[ -z "$class" ] || [ "$wm_class" = "$class" ] ||
    fail "StartupWMClass '$wm_class' is not the window's class '$class'"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "desktop entry, metainfo and man pages pass"
