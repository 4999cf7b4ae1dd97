#!/usr/bin/env bash
# A saver never outlives the keeper of its lock: with its keeper killed
# outright (kill -9), or the passer of its streams, whose end takes the
# keeper with it, a second saver could run beside the first. The saver ends
# within two seconds instead, with status 1 and a line on its error stream
# (where the passer still lives to pass it on), the screen and the input are
# free, nothing of it is left, and the next saver runs alone.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768

# Whether process $1 holds a lock file of the saver open, wherever it lives
# (the home folder's, the runtime folder's, or the one in /tmp).
holds_lock() { ls -l "/proc/$1/fd" 2>/dev/null | grep -qE '/(\.zelvo3-saver-.*|zelvo3-saver|saver)\.lock$'; }

# The keeper of saver $1 (the child that holds the lock), or its passer.
child_of() {   # child_of SAVER keeper|passer
    local pid
    for pid in $(pgrep -P "$1"); do
        if holds_lock "$pid"; then [ "$2" = keeper ] && echo "$pid"; else [ "$2" = passer ] && echo "$pid"; fi
    done
}

# True once the saver holds the keyboard and the pointer, within two seconds.
grabbed_within_two_seconds() {
    local i
    for i in $(seq 20); do
        [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ] && return 0
        sleep 0.1
    done
    return 1
}

start_display "$SIZE"
write_settings 5

for victim in keeper passer; do
    log="$E2E_OUT/$victim.log"
    "$E2E_BIN" /s >>"$log" 2>&1 &
    saver=$!
    E2E_PIDS+=("$saver")
    saver_window_shown "$SIZE" || { fail "[$victim] the saver window appeared"; kill -KILL "$saver"; continue; }
    keeper=$(child_of "$saver" keeper)
    passer=$(child_of "$saver" passer)
    check "[$victim] the saver has a keeper and a passer" [ -n "$keeper" -a -n "$passer" ]
    killed=$keeper
    [ "$victim" = passer ] && killed=$passer
    [ -n "$killed" ] || { kill -KILL "$saver"; continue; }
    check "[$victim] the saver holds the keyboard and the pointer" grabbed_within_two_seconds

    kill -KILL "$killed"
    E2E_END_TIMEOUT=2 check_ends "$saver" 1 "[$victim] killed, the saver ends within two seconds"
    check "[$victim] no window covers the screen" saver_window_gone "$SIZE"
    check "[$victim] the keyboard and the pointer are free" [ "$("$GRAB_PROBE")" = free ]
    for pid in $keeper $passer; do
        check "[$victim] nothing of the saver is left ($pid)" ends_within "$pid" 2
    done
    if [ "$victim" = keeper ]; then
        check "[$victim] the saver said why it ended, once" \
            [ "$(grep -c "^Zelvo3: The process that holds the saver's lock has ended" "$log")" = 1 ]
    fi

    if start_saver "$SIZE"; then
        next=$E2E_PID
        check "[$victim] the next saver runs alone" [ "$(mapped_windows | grep -c "^${SIZE}+0+0\$")" = 1 ]
        launch /s
        check_ends "$E2E_PID" 0 "[$victim] and a third one refuses to start beside it"
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$next" 0 "[$victim] the fourth key ends the next saver"
    fi
done

finish
