#!/usr/bin/env bash
# Replays every sequence choice with two builds of the trace tool and compares
# their output byte for byte: the check that a change meant to keep behaviour
# kept it. Each case runs ten virtual minutes.
#
#   tools/compare_traces.sh OLD/zelvo-trace NEW/zelvo-trace
#
# Cases: choices 1 to 10, no settings file and an unreadable value; four
# screen sizes; no events, a lost and regained focus with input late on, and
# three quick moves; a start at noon and one just before midnight.
set -euo pipefail
old=${1:?usage: compare_traces.sh OLD/zelvo-trace NEW/zelvo-trace}
new=${2:?usage: compare_traces.sh OLD/zelvo-trace NEW/zelvo-trace}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

events_of() {
    case $1 in
        quiet) ;;
        focus) echo --event 250000:lostfocus --event 250500:gotfocus --event 590000:move \
                    --event 595000:key --event 596000:click ;;
        moves) echo --event 300000:move --event 300010:move --event 300020:move --event 599990:move ;;
    esac
}

cases=0
differ=0
for screen in 640x480 1024x768 1920x1080 3840x2160; do
    for choice in 1 2 3 4 5 6 7 8 9 10 none junk; do
        case $choice in
            none) settings=(--no-settings) ;;
            junk) settings=(--settings abc) ;;
            *) settings=(--settings "$choice") ;;
        esac
        for events in quiet focus moves; do
            for start in 43200000 86399000; do
                # shellcheck disable=SC2046
                args=(--screen "$screen" "${settings[@]}" --start-ms "$start" --seconds 600 $(events_of "$events"))
                "$old" "${args[@]}" >"$work/old" 2>&1 || echo "exit $?" >>"$work/old"
                "$new" "${args[@]}" >"$work/new" 2>&1 || echo "exit $?" >>"$work/new"
                cases=$((cases + 1))
                if ! cmp -s "$work/old" "$work/new"; then
                    differ=$((differ + 1))
                    echo "differs: ${args[*]}"
                fi
            done
        done
    done
done
if [ "$differ" -eq 0 ]; then
    echo "$cases cases, every trace byte-identical"
else
    echo "$cases cases, $differ differ"
    exit 1
fi
