#!/usr/bin/env bash
# Runs CTest in a build folder (GUI tests headless) with the given CTest arguments, then
# names every test that was skipped: a whole test CTest did not run (a skip exit status, a
# GoogleTest case that skipped itself) and a test whose output shows a case skipped inside
# it (GoogleTest's "[  SKIPPED ]", QtTest's "SKIP   :").
#
# A test passes by skipping only where the machine lacks what it needs. In CI (CI=true)
# the machine is set up by `make test` itself, so a skip there means a check silently not
# made, and fails the run, unless the test is on KNOWN_UNSUPPORTED below (the README lists
# the same tests and why CI cannot run them).
set -euo pipefail
build_dir=$1
shift

# Tests CI is known not to be able to run, each with its reason. Keep it short.
KNOWN_UNSUPPORTED=()

report=$(mktemp)
trap 'rm -f "$report"' EXIT

status=0
(cd "$build_dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
    --output-junit "$report" --test-output-size-passed 100000000 \
    --test-output-size-failed 100000000 "$@") || status=$?

# CTest's JUnit report: one <testcase name=... status=...> per test with its output.
mapfile -t skipped < <(awk '
    match($0, /<testcase name="[^"]*"/) {
        name = substr($0, RSTART + 16, RLENGTH - 17)
        if ($0 ~ /status="(notrun|disabled)"/) print name
    }
    name != "" && (/\[  SKIPPED \]/ || /^SKIP   : /) { print name; name = "" }
    /<\/testcase>/ { name = "" }
' "$report" | LC_ALL=C sort -u)

unexpected=()
for test in "${skipped[@]}"; do
    known=no
    for allowed in "${KNOWN_UNSUPPORTED[@]}"; do
        [ "$test" = "$allowed" ] && known=yes
    done
    if [ "$known" = yes ]; then
        echo "skipped (known unsupported in CI): $test"
    else
        echo "skipped: $test"
        unexpected+=("$test")
    fi
done

if [ "${CI:-}" = true ] && [ ${#unexpected[@]} -gt 0 ]; then
    echo "run-tests: ${#unexpected[@]} test(s) skipped in CI; install what they need" \
        "(bash scripts/install-deps.sh test) or fix them" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
