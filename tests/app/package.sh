#!/usr/bin/env bash
# `make package`'s Debian package: built here with CPack into a scratch folder, it holds
# the installed files under /usr, and its Depends line comes from the binaries.
set -euo pipefail
build_dir=$1
expected=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; echo "FAIL cpack"; exit 1; }
deb=$(ls "$out"/pelmora_"$version"_*.deb)
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^[^.]*\.\/usr\//, ""); print }' | LC_ALL=C sort)
diff <(LC_ALL=C sort "$expected") <(echo "$files") ||
    fail "the package's files differ from $expected (< expected, > packaged)"

[ "$(dpkg-deb -f "$deb" Package)" = pelmora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Libraries the two programs link, as dpkg-shlibdeps names their packages, with versions.
# libqt6gui6 also brings the xcb and offscreen platform plugins the window starts on.
for package in libc6 libstdc++6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 \
               libqt6printsupport6 libqt6svg6; do
    echo "$depends" | tr ',' '\n' | awk -v p="$package" '$1 == p { found = 1 } END { exit !found }' ||
        fail "Depends lacks $package"
done
echo "$depends" | grep -Eq 'libqt6core6 \(>= ' || fail "Depends has no version for libqt6core6"
# Nothing needed only to build: no -dev package, no test or benchmark library; and no
# plugin package the window does not load (qt6-qpa-plugins holds only VNC and TUIO).
if echo "$depends" | grep -Eq -- '-dev|gtest|benchmark|libjpeg|qt6-qpa-plugins'; then
    fail "Depends names a package the programs do not need"
fi
# The control file's description: the synopsis, then lines of at most 80 columns that
# begin with the one space of a continuation line, never with a list separator.
description=$(dpkg-deb -f "$deb" Description)
echo "$description" | awk 'NR > 1 && length($0) > 80 { bad = 1 } END { exit bad }' ||
    fail "a description line is longer than 80 columns"
if echo "$description" | grep -q '^ *;'; then
    fail "a description line begins with ';': $description"
fi
# The copyright file and the changelog in the form Debian reads them.
dpkg-deb -x "$deb" "$out/root"
doc=$out/root/usr/share/doc/pelmora
head -1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | head -1 | grep -q "^pelmora ($version) " ||
    fail "the changelog's latest entry is not version $version"
# What Debian's own checker says of the package: no error and no warning.
lintian --fail-on error,warning --no-tag-display-limit "$deb" || fail "lintian"
# The binaries in the package are stripped.
file "$out/root/usr/bin/pelmora" | grep -q ', stripped' || fail "pelmora is not stripped"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "$(basename "$deb"): $(echo "$files" | wc -l) files"
