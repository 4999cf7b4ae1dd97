#!/usr/bin/env bash
# Another program takes the saver's window away while it plays, under
# openbox: unmapped or destroyed, the window is back over the whole screen
# within a second, with the keyboard and the pointer, and four keys still
# end the saver; a program that keeps keyboard and pointer as it takes the
# window away ends the saver with a line and status 1, never leaving it
# running unseen with the lock.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

SIZE=1024x768
RETURN_LIMIT=1

saver_id() { saver_ids "${SIZE/x/ }"; }
now_ms() { date +%s%3N; }
back_within() {   # back_within SECONDS
    local deadline=$(($(now_ms) + $1 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do [ -n "$(saver_id)" ] && return 0; sleep 0.05; done
    [ -n "$(saver_id)" ]
}
held_by_someone() { [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ]; }

start_display "$SIZE"
require_wm openbox
write_settings 5
open_marker beneath 100 100 600 400 || fail "a window opened before the saver"

# The window taken away by an unmap, by a destroy, and both once more.
if start_saver "$SIZE"; then
    n=0
    for take in windowunmap windowclose windowunmap windowclose; do
        n=$((n + 1))
        id=$(saver_id | head -1)
        xdotool "$take" "$id"
        if check "[$n: $take] the saver's window is back within $RETURN_LIMIT s" back_within "$RETURN_LIMIT"; then
            sleep 0.3
            screenshot "back_$n"
            check "[$n: $take] it covers the window beneath again" no_marker "back_$n"
            check "[$n: $take] with the keyboard and the pointer" held_by_someone
        fi
    done
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$E2E_PID" 0 "then the fourth key ends the saver"
    check "no error about a window that had gone, nor any other line" [ ! -s "$E2E_OUT/program.log" ]
fi

# Taken away together with the keyboard and the pointer: the saver cannot
# come back, so it ends and leaves the screen to the user.
if start_saver "$SIZE"; then
    "$GRAB_HOLDER" 10 unmapping "$(saver_id | head -1)" >>"$E2E_OUT/holder.log" 2>&1 &
    holder=$!
    E2E_PIDS+=("$holder")
    check_ends "$E2E_PID" 1 "a saver that cannot take its input back ends"
    check "with one line that says why" grep -q '^Zelvo3: Another program took the saver.s window away' \
        "$E2E_OUT/program.log"
    check "and leaves no window of its own" [ -z "$(saver_id)" ]
    # The lock went with it: the next saver runs.
    kill "$holder" 2>/dev/null
    if start_saver "$SIZE"; then
        pass "the next saver runs"
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$E2E_PID" 0 "and ends on the fourth key"
    fi
fi

close_markers
stop_wm
finish
