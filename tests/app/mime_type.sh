#!/usr/bin/env bash
# The loan files' MIME type as a desktop sees it: installed into a fresh prefix, its
# package compiled by update-mime-database, *.pelmora files recognised by xdg-mime, and
# the desktop entry naming the type it opens.
set -euo pipefail
build_dir=$1
app_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
package="$prefix/share/mime/packages/$app_id.xml"
[ -f "$package" ] || { echo "FAIL $package is not installed"; exit 1; }
# update-mime-database refuses an invalid package (-V says why) and writes nothing then.
update-mime-database -V "$prefix/share/mime" >"$prefix/update.log" 2>&1 ||
    { cat "$prefix/update.log"; echo "FAIL update-mime-database refused the package"; exit 1; }
if grep -qi "warning\|error" "$prefix/update.log"; then
    cat "$prefix/update.log"; echo "FAIL update-mime-database complained"; exit 1
fi
[ -f "$prefix/share/mime/application/x-pelmora-loan.xml" ] ||
    { echo "FAIL no application/x-pelmora-loan after update-mime-database"; exit 1; }
grep -q ':application/x-pelmora-loan:\*\.pelmora$' "$prefix/share/mime/globs2" ||
    { echo "FAIL *.pelmora is not in globs2"; exit 1; }

# xdg-mime with only this prefix's data (and the system's, for the JSON parent type). As
# for a GNOME session, xdg-mime asks gio, which reads the shared-mime-info database (its
# generic way asks libmagic, which knows nothing of installed types).
loan="$prefix/Bank A.pelmora"
printf '{"format": "pelmora-loan", "version": 1, "inputs": {}}\n' >"$loan"
export XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share"
export XDG_CURRENT_DESKTOP=GNOME
type=$(xdg-mime query filetype "$loan")
[ "$type" = "application/x-pelmora-loan" ] ||
    { echo "FAIL xdg-mime says '$type' for a .pelmora file"; exit 1; }

desktop="$prefix/share/applications/$app_id.desktop"
grep -q '^MimeType=.*application/x-pelmora-loan;' "$desktop" ||
    { echo "FAIL the desktop entry does not list application/x-pelmora-loan"; exit 1; }
grep -q '^Exec=pelmora %[fF]$' "$desktop" ||
    { echo "FAIL the desktop entry's Exec takes no file"; exit 1; }
desktop-file-validate "$desktop"
echo "application/x-pelmora-loan installed, compiled and recognised for *.pelmora"
