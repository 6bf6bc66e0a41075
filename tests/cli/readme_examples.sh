#!/usr/bin/env bash
# Every pelmora-calc example of the README, taken from the README itself and run as a
# reader pastes it, from a tree laid out as the source tree after `./run.sh`: each must
# end with status 0, and the lines the README shows under it (all but "...") must come
# out in that order. So an example that rots fails here, not in a reader's shell.
# Usage: readme_examples.sh README PELMORA-CALC EXAMPLES-FOLDER
set -uo pipefail
readme=$1 calc=$2 examples=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/build/src/cli"
ln -s "$calc" "$tree/build/src/cli/pelmora-calc"
ln -s "$examples" "$tree/examples"

failures=0 count=0
command="" shown=() heredoc="" state=text

check() {
    [ -n "$command" ] || return 0
    count=$((count + 1))
    local actual status
    actual=$(cd "$tree" && bash -o pipefail -c "$command" 2>&1)
    status=$?
    # CSV lines end in CR LF; the README shows the lines.
    actual=${actual//$'\r'/}
    local missing="" index=0 line
    local -a lines
    mapfile -t lines <<<"$actual"
    for want in "${shown[@]}"; do
        [ "$want" = "..." ] && continue
        while [ $index -lt ${#lines[@]} ] && [ "${lines[$index]}" != "$want" ]; do
            index=$((index + 1))
        done
        if [ $index -ge ${#lines[@]} ]; then missing=$want; break; fi
        index=$((index + 1))
    done
    if [ $status -ne 0 ] || [ -n "$missing" ]; then
        echo "FAIL example $count: status $status${missing:+, missing line: $missing}"
        echo "--- command"; echo "$command"; echo "--- output"; echo "$actual" | head -40
        failures=$((failures + 1))
    else
        echo "PASS example $count: ${command%%$'\n'*}"
    fi
    command="" shown=()
}

while IFS= read -r raw || [ -n "$raw" ]; do
    if [ "$state" = heredoc ]; then
        command+=$'\n'"${raw#    }"
        [ "${raw#    }" = "$heredoc" ] && state=text
        continue
    fi
    if [ "$state" = continued ]; then
        command+=$'\n'"${raw#    }"
        [[ "$raw" =~ (\\|\&\&)$ ]] || state=output
        continue
    fi
    case "$raw" in
    '    $ build/src/cli/pelmora-calc'* | '    build/src/cli/pelmora-calc'*)
        check
        command=${raw#    }
        command=${command#\$ }
        # A comment after the command is the README's, not the shell's business.
        if [[ "$command" =~ ^(.*[^ ])\ +#\ [^\']*$ ]]; then command=${BASH_REMATCH[1]}; fi
        if [[ "$command" =~ \<\<\'([A-Z]+)\'$ ]]; then
            heredoc=${BASH_REMATCH[1]} state=heredoc
        elif [[ "$command" =~ (\\|\&\&)$ ]]; then
            state=continued
        else
            state=output
        fi
        ;;
    '    '*)
        [ "$state" = output ] && shown+=("${raw#    }")
        ;;
    *)
        check
        state=text
        ;;
    esac
done <"$readme"
check

echo "$count examples"
[ "$count" -gt 0 ] || { echo "FAIL no example found"; exit 1; }
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
