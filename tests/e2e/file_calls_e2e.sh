#!/usr/bin/env bash
# Once the saver has taken the screen it touches no file by name until it
# ends: a file system that stops answering could otherwise hold a grabbed
# screen. Traced under openbox with a UTF-8 locale while other programs'
# windows open, move, restack and close over it, once with the saver
# playing and once with its report of an unreadable settings file. The
# saver marks the moment it takes the screen by sharpening its timer
# (PR_SET_TIMERSLACK), which it does once, just before its first grab; no
# call is excused after it.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"

if ! strace -o /dev/null true 2>/dev/null; then
    echo "SKIP: strace cannot run here"
    exit 77
fi
if locale -a | grep -qix 'c\.utf-\?8'; then export LANG=C.UTF-8; fi
unset LC_ALL LC_CTYPE XMODIFIERS
# A sanitizer build cannot look for leaks in a traced program.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

SIZE=1024x768
MARKER_BIN="$(dirname "$E2E_BIN")/zelvo-marker-window"
SETTINGS="$HOME/.config/zelvo_scr.cnf"
WINDOWS_AT=3

# Starts the saver under the trace; its pid lands in E2E_PID.
launch_traced() {   # launch_traced NAME
    strace -f -tt -o "$E2E_OUT/$1.trace" -e trace=%file,prctl "$E2E_BIN" /s >>"$E2E_OUT/program.log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# What other programs do on the desktop meanwhile: clocks and plain windows
# open (one of them above everything, as a menu would), move, come to the
# front, and close.
busy_desktop() {
    local pids=() id
    for n in 1 2 3; do
        xclock -geometry "200x200+$((n * 150))+$((n * 60))" -name "clock-$n" >>"$E2E_OUT/xclock.log" 2>&1 &
        pids+=("$!")
    done
    "$MARKER_BIN" plain 8080ff 300 300 300 200 >>"$E2E_OUT/markers.log" 2>&1 &
    pids+=("$!")
    "$MARKER_BIN" menu ff8080 350 250 200 150 unmanaged >>"$E2E_OUT/markers.log" 2>&1 &
    pids+=("$!")
    E2E_PIDS+=("${pids[@]}")
    sleep 1
    for id in $(xdotool search --name '^(clock-[0-9]|plain)$' 2>/dev/null); do
        xdotool windowmove "$id" 100 100 windowsize "$id" 250 220 windowraise "$id" 2>/dev/null
    done
    sleep 0.5
    kill "${pids[@]}" 2>/dev/null
    for id in "${pids[@]}"; do ends_within "$id" "$E2E_END_TIMEOUT"; done
    sleep 0.5
}

# The file calls after the mark, one per line (none when all is well).
calls_after_mark() {
    awk '/PR_SET_TIMERSLACK/ {marked++; next}
         marked && !/prctl\(/ && !/^[0-9]+ +[0-9:.]+ +(\+\+\+|---) / {print}
         END {if (marked != 1) print "the mark was made " marked + 0 " times"}' "$1"
}

check_no_file_calls() {   # check_no_file_calls NAME WHAT
    calls_after_mark "$E2E_OUT/$1.trace" >"$E2E_OUT/$1.after_mark"
    check "$2: no file call between taking the screen and the end ($(wc -l <"$E2E_OUT/$1.after_mark") found)" \
        [ ! -s "$E2E_OUT/$1.after_mark" ]
    check "$2: the trace runs to the end" grep -q '+++ exited with' "$E2E_OUT/$1.trace"
}

start_display "$SIZE"
require_wm openbox

write_settings 5
launch_traced playing
if saver_window_shown "$SIZE"; then
    sleep "$WINDOWS_AT"
    busy_desktop
    check "the saver runs on" running "$E2E_PID"
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$E2E_PID" 0 "the fourth key ends the saver"
    check_no_file_calls playing "playing"
else
    fail "the saver window appeared under the trace"
fi

rm -f "$SETTINGS"
mkdir "$SETTINGS"
launch_traced box
if wait_message_box >/dev/null; then
    sleep 0.5
    busy_desktop
    xdotool key Return
    check_ends "$E2E_PID" 1 "Return answers the box"
    check_no_file_calls box "the box"
else
    fail "the box appeared under the trace"
    kill "$E2E_PID" 2>/dev/null
fi
rmdir "$SETTINGS"

stop_wm
finish
