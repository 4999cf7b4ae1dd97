#!/usr/bin/env bash
# Stopping the saver: the fourth event of one kind ends it, the three kinds
# counting apart; nothing but them, not even a stop signal, holds it still.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=800x600
start_display "$SIZE"
write_settings 4

# Distinct pointer positions, so that every move is a movement.
MOVES=("100 100" "200 150" "300 200" "400 250" "500 300")
moves_made=0
one() {   # one event of a kind
    case $1 in
        key) press_key space ;;
        click) click ;;
        move)
            # shellcheck disable=SC2086
            move_to ${MOVES[$moves_made]}
            moves_made=$((moves_made + 1))
            ;;
    esac
}

# case name | events that leave the saver running | the event that ends it
CASES=(
    "keys|key key key|key"
    "clicks|click click click|click"
    "moves|move move move|move"
    "three of each kind|key key key click click click move move move|click"
)

for row in "${CASES[@]}"; do
    IFS='|' read -r name before last <<<"$row"
    moves_made=0
    xdotool mousemove 10 10
    start_saver "$SIZE" || continue
    for kind in $before; do one "$kind"; done
    sleep 0.3
    check "$name: still running after: $before" running "$E2E_PID"
    one "$last"
    if ends_within "$E2E_PID" "$E2E_END_TIMEOUT"; then
        check "$name: ends with status 0 on the next $last" [ "$(status_of "$E2E_PID")" = 0 ]
        check "$name: the window is gone" saver_window_gone "$SIZE"
    else
        fail "$name: ends on the next $last"
        kill "$E2E_PID"
    fi
done

# A stop signal from a terminal would freeze the saver with the screen
# grabbed: the saver does not stop for them, and plays on.
if start_saver "$SIZE"; then
    for signal in TSTP TTIN TTOU; do kill -s "$signal" "$E2E_PID"; done
    sleep 0.3
    state=$(awk '{print $3}' "/proc/$E2E_PID/stat" 2>/dev/null)
    check "stop signals: the saver is not stopped (state $state)" [ "$state" != T ]
    screenshot after_stop_signals_1
    sleep 0.4
    screenshot after_stop_signals_2
    changed=$(pixels_changed after_stop_signals_1 after_stop_signals_2)
    check "stop signals: the picture still moves ($changed pixels changed)" awk -v n="$changed" 'BEGIN {exit !(n > 0)}'
    for _ in 1 2 3 4; do press_key space; done
    check_ends "$E2E_PID" 0 "stop signals: the fourth key still ends the saver"
fi

finish
