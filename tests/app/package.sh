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
for package in libc6 libstdc++6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 \
               libqt6printsupport6 libqt6svg6 qt6-qpa-plugins; do
    echo "$depends" | tr ',' '\n' | awk -v p="$package" '$1 == p { found = 1 } END { exit !found }' ||
        fail "Depends lacks $package"
done
echo "$depends" | grep -Eq 'libqt6core6 \(>= ' || fail "Depends has no version for libqt6core6"
# Nothing needed only to build: no -dev package, no test or benchmark library.
if echo "$depends" | grep -Eq -- '-dev|gtest|benchmark|libjpeg'; then
    fail "Depends names a build-only package"
fi
# The binaries in the package are stripped.
dpkg-deb -x "$deb" "$out/root"
file "$out/root/usr/bin/pelmora" | grep -q ', stripped' || fail "pelmora is not stripped"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "$(basename "$deb"): $(echo "$files" | wc -l) files"
