#!/usr/bin/env bash
# Staying on top, under metacity (whose compositor keeps the server from
# telling a window that it is obscured) and under openbox: a window of
# another program raised over the saver, again and again onto the same
# sibling, the saver, lies beneath the saver again each time.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

SIZE=1920x1080
RAISES=3
# How soon the saver must be on top again: well within a second, as the
# saver raises itself within a frame.
COVER_LIMIT=1

# The saver's window: the one of the program's title that covers the screen.
saver_id() { saver_ids "${SIZE/x/ }"; }
# The root's children from the top of the stack down, as hex ids.
stack_from_top() { xwininfo -root -children | awk '/^ +0x/ {print $1}'; }
# True when window $1 lies beneath window $2 (decimal ids).
lies_beneath() {
    stack_from_top | awk -v low="$(printf '0x%x' "$1")" -v high="$(printf '0x%x' "$2")" '
        $1 == high {seen = 1} $1 == low {found = 1; exit !seen} END {if (!found) exit 1}'
}
beneath_within() {   # beneath_within SECONDS LOW HIGH
    local i
    for i in $(seq $(($1 * 20))); do lies_beneath "$2" "$3" && return 0; sleep 0.05; done
    return 1
}

start_display "$SIZE"
write_settings 5
for wm in openbox metacity; do
    start_wm "$wm" || { fail "$wm took the screen"; continue; }
    if start_saver "$SIZE"; then
        saver=$(saver_id | head -1)
        if open_marker "notify-$wm" 1300 600 400 300 unmanaged; then
            marker=$(xdotool search --name "^notify-$wm\$" | head -1)
            check "[$wm] a window that comes up over the saver lies beneath it" \
                beneath_within "$COVER_LIMIT" "$marker" "$saver"
            for n in $(seq "$RAISES"); do
                xdotool windowraise "$marker"
                check "[$wm] raised over the saver (raise $n), it lies beneath it again" \
                    beneath_within "$COVER_LIMIT" "$marker" "$saver"
            done
            screenshot "${wm}_raised"
            check "[$wm] and nothing of it shows" no_marker "${wm}_raised"
        else
            fail "[$wm] a window came up over the saver"
        fi
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$E2E_PID" 0 "[$wm] the fourth key ends the saver"
        close_markers
    fi
    stop_wm
done

finish
