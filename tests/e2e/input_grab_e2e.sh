#!/usr/bin/env bash
# The keyboard and the pointer, under openbox: a saver that starts while
# another program holds either (openbox's menu, opened on the desktop, holds
# both; a drag holds the pointer) leaves the screen as it is, so that no key
# reaches a window it hides, covers the screen once it holds both, and then
# ends on the fourth key; the box that reports an unreadable settings file
# holds the keyboard of its own and stays on top, so that a window opening
# over it (which the window manager hands the focus) neither hides it nor
# takes the key that answers it.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

SIZE=1024x768
SETTINGS="$HOME/.config/zelvo_scr.cnf"
HOLD_SECONDS=2
# How long a saver that waits for its input is watched, and how soon after
# the other program lets go it must cover the screen, in milliseconds.
WAITING_MS=1500
COVER_LIMIT_MS=2000

# Holds keyboard and pointer (or the pointer alone) for SECONDS; its pid
# lands in HOLDER_PID.
start_holder() {   # start_holder SECONDS [pointer]
    local i
    "$GRAB_HOLDER" "$@" >"$E2E_OUT/holder.out" 2>>"$E2E_OUT/holder.log" &
    HOLDER_PID=$!
    E2E_PIDS+=("$HOLDER_PID")
    for i in $(seq 50); do grep -q held "$E2E_OUT/holder.out" && return 0; sleep 0.02; done
    return 1
}
held_by_someone() { [ "$("$GRAB_PROBE" | xargs)" = "${1:-keyboard pointer}" ]; }
# The saver drops a keyboard it took while the pointer is not to be had,
# within a round trip: a probe may meet it in that moment, but not thrice.
held_by_someone_once() {
    local i
    for i in 1 2 3; do held_by_someone "$1" && return 0; sleep 0.05; done
    return 1
}

now_ms() { date +%s%3N; }
saver_shown_now() { mapped_windows | grep -q "^${SIZE}+0+0$"; }
# True when the saver's window covers the screen within MS milliseconds.
covers_within() {
    local deadline=$(($(now_ms) + $1))
    while [ "$(now_ms)" -lt "$deadline" ]; do saver_shown_now && return 0; sleep 0.05; done
    saver_shown_now
}
# True when no window covers the screen for MS milliseconds.
stays_uncovered_for() {
    local deadline=$(($(now_ms) + $1))
    while [ "$(now_ms)" -lt "$deadline" ]; do saver_shown_now && return 1; sleep 0.05; done
    ! saver_shown_now
}

# The saver sharpens its timer once, just before it first tries to take
# its input: from then on it waits for the other program, whatever time its
# start took before (pictures, fonts; far longer in a sanitizer build).
TIMER_SLACK_NS=1000
reached_its_grabs() { [ "$(cat "/proc/$1/timerslack_ns" 2>/dev/null)" = "$TIMER_SLACK_NS" ]; }
waits_for_input() {   # waits_for_input PID
    local i
    for i in $(seq $((E2E_START_TIMEOUT * 20))); do reached_its_grabs "$1" && return 0; sleep 0.05; done
    return 1
}

open_root_menu() { xdotool mousemove 600 500 click 3 && first_line_within 2 held_now >/dev/null; }
held_now() { held_by_someone && echo held; }
close_root_menu() { xdotool key Escape; }
hold_both() { start_holder 60; }
hold_pointer() { start_holder 60 pointer; }
let_go() { kill "$HOLDER_PID"; }

# A program holds input as the saver starts: the screen stays as it is while
# it does, and the saver covers it once that program lets go.
contested_start() {   # contested_start WHAT TAKE RELEASE HELD
    local what=$1
    if ! $2; then
        fail "[$what] held keyboard or pointer"
        return
    fi
    launch /s
    check "[$what] the saver comes to take its input" waits_for_input "$E2E_PID"
    check "[$what] while it is held, the saver's window does not show" stays_uncovered_for "$WAITING_MS"
    check "[$what] and the saver waits" running "$E2E_PID"
    check "[$what] and what the other program holds stays its own, no more ($("$GRAB_PROBE" | xargs))" \
        held_by_someone_once "$4"
    $3
    check "[$what] within $COVER_LIMIT_MS ms of its letting go, the saver covers the screen" \
        covers_within "$COVER_LIMIT_MS"
    check "[$what] and holds keyboard and pointer ($("$GRAB_PROBE" | xargs))" held_by_someone
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$E2E_PID" 0 "[$what] then the fourth key ends the saver"
}

start_display "$SIZE"
require_wm openbox
write_settings 5

contested_start "openbox's menu" open_root_menu close_root_menu "keyboard pointer"
contested_start "a client holding both" hold_both let_go "keyboard pointer"
contested_start "a client holding the pointer" hold_pointer let_go pointer

# A saver that waits for its input still ends on a signal, as at any time.
if hold_both; then
    launch /s
    waits_for_input "$E2E_PID" || fail "the saver came to take its input"
    kill -TERM "$E2E_PID"
    check_ends "$E2E_PID" 143 "a saver that waits for its input ends on TERM"
    let_go
else
    fail "a client took keyboard and pointer"
fi

# Nobody holds anything: the grabs are taken at once, and no timer runs on.
if start_saver "$SIZE"; then
    check "with nobody else holding them, the saver holds keyboard and pointer" held_by_someone
    for _ in 1 2 3 4; do click; done
    check_ends "$E2E_PID" 0 "the fourth click ends the saver"
fi

# The box over the saver, a window opening over the box, and the key that
# answers it: Return, and Space after another client held keyboard and
# pointer as the saver started.
rm -f "$SETTINGS"
mkdir "$SETTINGS"
for key in Return space; do
    : >"$E2E_OUT/program.log"
    [ "$key" = space ] && { start_holder "$HOLD_SECONDS" || fail "the other client took keyboard and pointer"; }
    launch /s
    if box=$(wait_message_box); then
        [ "$key" = space ] && ends_within "$HOLDER_PID" "$E2E_END_TIMEOUT"
        sleep 0.5
        read -r bw bh bx by <<<"$(window_geometry "$box")"
        if open_marker "focused-$key" $((bx - 40)) $((by - 40)) $((bw + 80)) $((bh + 80)) &&
            open_marker "on-top-$key" $((bx - 20)) $((by - 20)) $((bw + 40)) $((bh + 40)) unmanaged; then
            sleep 0.5
            screenshot "box_$key"
            check "[$key] the box stays above the windows that opened over it ($(marker_pixels "box_$key") marker pixels)" \
                no_marker "box_$key"
            check "[$key] the box holds the keyboard ($("$GRAB_PROBE" | xargs))" held_by_someone keyboard
            xdotool key "$key"
            check_ends "$E2E_PID" 1 "[$key] $key answers the box over the new windows"
            close_markers
        else
            fail "[$key] windows opened over the box"
            kill "$E2E_PID" 2>/dev/null
        fi
        check "[$key] no window of the program was looked up after it had gone" \
            bash -c "! grep -q BadWindow '$E2E_OUT/program.log'"
    else
        fail "[$key] an unreadable settings file is reported in a box"
        kill "$E2E_PID" 2>/dev/null
    fi
done
rmdir "$SETTINGS"

stop_wm
finish
