#!/usr/bin/env bash
# The keyboard and the pointer, under openbox: a saver that starts while
# another client holds them takes them as soon as that client lets go, and
# then ends on the fourth key; the box that reports an unreadable settings
# file holds the keyboard of its own and stays on top, so that a window
# opening over it (which the window manager hands the focus) neither hides
# it nor takes the key that answers it.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

SIZE=1024x768
BIN_DIR=$(dirname "$E2E_BIN")
GRAB_PROBE="$BIN_DIR/zelvo-grab-probe"
GRAB_HOLDER="$BIN_DIR/zelvo-grab-holder"
SETTINGS="$HOME/.config/zelvo_scr.cnf"
HOLD_SECONDS=2

# Holds keyboard and pointer for HOLD_SECONDS; its pid lands in HOLDER_PID.
start_holder() {
    local i
    "$GRAB_HOLDER" "$HOLD_SECONDS" >"$E2E_OUT/holder.out" 2>>"$E2E_OUT/holder.log" &
    HOLDER_PID=$!
    E2E_PIDS+=("$HOLDER_PID")
    for i in $(seq 50); do grep -q held "$E2E_OUT/holder.out" && return 0; sleep 0.02; done
    return 1
}
held_by_someone() { [ "$("$GRAB_PROBE" | xargs)" = "${1:-keyboard pointer}" ]; }

start_display "$SIZE"
require_wm openbox
write_settings 5

# A client holds keyboard and pointer as the saver starts.
if start_holder; then
    sleep 0.3
    if start_saver "$SIZE"; then
        check "while the other client holds them, the saver runs" running "$E2E_PID"
        ends_within "$HOLDER_PID" "$E2E_END_TIMEOUT"
        sleep 1
        check "a second after the other client let go, keyboard and pointer are held ($("$GRAB_PROBE" | xargs))" \
            held_by_someone
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$E2E_PID" 0 "then the fourth key ends the saver"
    fi
else
    fail "the other client took keyboard and pointer"
fi

# Nobody holds anything: the grabs are taken at once, and no timer runs on.
if start_saver "$SIZE"; then
    check "with nobody else holding them, the saver holds keyboard and pointer" held_by_someone
    for _ in 1 2 3 4; do click; done
    check_ends "$E2E_PID" 0 "the fourth click ends the saver"
fi

# The box over the saver, a window opening over the box, and the key that
# answers it: Return, and Space after another client held the keyboard as
# the box came up.
rm -f "$SETTINGS"
mkdir "$SETTINGS"
for key in Return space; do
    : >"$E2E_OUT/program.log"
    [ "$key" = space ] && { start_holder || fail "the other client took keyboard and pointer"; }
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
