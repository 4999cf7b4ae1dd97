#!/usr/bin/env bash
# Starting the program: what each command line does, the full-screen window,
# the animation on it, and one saver per user.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768
start_display "$SIZE"
write_settings 5

# Anything but the two exact switches ends the program at once, showing nothing.
for args in "" "/S" "/C" "/s " "/s:1" "/c5" "/sx" "-s" "/s x"; do
    # shellcheck disable=SC2086  # "/s x" is meant as two words
    if [ "$args" = "/s x" ]; then launch /s x; else launch "$args"; fi
    check_ends "$E2E_PID" 0 "'$args' ends at once"
    check "'$args' shows no window" [ -z "$(mapped_windows)" ]
done

# "/s": a black window over the whole screen, with sprites moving on it and
# no pointer to be seen. The pointer rests in the middle before the saver
# starts, so placing it is no movement of the saver's.
CURSOR_PROBE="$(dirname "$E2E_BIN")/zelvo-cursor-probe"
xdotool mousemove 512 384
check "the pointer can be seen before the saver starts" \
    awk -v n="$("$CURSOR_PROBE")" 'BEGIN {exit !(n > 0)}'
if start_saver "$SIZE"; then
    first=$E2E_PID
    pass "the saver window covers the whole screen"
    check "no pointer can be seen over the saver" [ "$("$CURSOR_PROBE")" = 0 ]
    check "the desktop sees the saver by the program's class" \
        [ -n "$(xdotool search --class '^Zelvo3$' 2>/dev/null)" ]
    screenshot start
    sleep 0.4
    screenshot later
    lit=$(lit_share start)
    check "the window is black but for the sprites (lit share $lit)" \
        awk -v s="$lit" 'BEGIN {exit !(s > 0 && s < 0.5)}'
    changed=$(pixels_changed start later)
    check "the picture moves ($changed pixels changed)" awk -v n="$changed" 'BEGIN {exit !(n > 0)}'

    # A second saver of the same user ends at once and leaves the first alone.
    launch /s
    check_ends "$E2E_PID" 0 "a second saver ends at once"
    check "a second saver adds no window" [ "$(mapped_windows | wc -l)" = 1 ]
    check "the first saver runs on" running "$first"

    # Nor does one started in another environment: the lock is the user's.
    mkdir -p "$E2E_TMP/other-run" "$E2E_TMP/other-tmp"
    chmod 700 "$E2E_TMP/other-run"
    for env in "XDG_RUNTIME_DIR=$E2E_TMP/other-run" "-u XDG_RUNTIME_DIR TMPDIR=$E2E_TMP/other-tmp"; do
        # shellcheck disable=SC2086  # the words are env's arguments
        env $env "$E2E_BIN" /s >>"$E2E_OUT/program.log" 2>&1 &
        other=$!
        E2E_PIDS+=("$other")
        check_ends "$other" 0 "a second saver with $env ends at once"
    done
    check "the first saver still runs alone" [ "$(mapped_windows | wc -l)" = 1 ]

    # Once the first has ended, the lock is free again.
    for _ in 1 2 3 4; do click; done
    check "the first saver ends on the fourth click" ends_within "$first" "$E2E_END_TIMEOUT"
    if start_saver "$SIZE"; then
        pass "a new saver starts after the first has ended"
        check "the new saver runs" running "$E2E_PID"
        for _ in 1 2 3 4; do press_key Escape; done
        check "the new saver ends on the fourth key" ends_within "$E2E_PID" "$E2E_END_TIMEOUT"
    fi

    # A saver killed outright leaves its lock file behind, and still a new
    # one starts.
    if start_saver "$SIZE"; then
        kill -KILL "$E2E_PID"
        ends_within "$E2E_PID" "$E2E_END_TIMEOUT"
        saver_window_gone "$SIZE"
        if start_saver "$SIZE"; then
            pass "a new saver starts after the last one was killed"
            check "the new saver runs" running "$E2E_PID"
            kill "$E2E_PID"
            ends_within "$E2E_PID" "$E2E_END_TIMEOUT"
        fi
    fi
fi

# A stored choice of 4 plays, and so does a machine without a settings file.
for stored in 4 none; do
    if [ "$stored" = none ]; then rm -f "$HOME/.config/zelvo_scr.cnf"; else write_settings "$stored"; fi
    if start_saver "$SIZE"; then
        sleep 2
        screenshot "stored_$stored"
        check "with settings '$stored' the saver plays" running "$E2E_PID"
        for x in 100 200 300 400; do move_to "$x" 300; done
        check_ends "$E2E_PID" 0 "with settings '$stored' the fourth move ends it"
    fi
done

# A settings file that cannot be read: the failure is reported in a message
# box over the saver, and its OK button ends the program.
mkdir -p "$HOME/.config/unreadable"
rm -f "$HOME/.config/zelvo_scr.cnf"
ln -s unreadable "$HOME/.config/zelvo_scr.cnf"
launch /s
if box=$(wait_message_box); then
    pass "an unreadable settings file is reported in a box captioned with the title"
    screenshot unreadable_settings
    xdotool key Return
    check_ends "$E2E_PID" 1 "OK ends the program"
else
    fail "an unreadable settings file is reported in a message box"
fi

finish
