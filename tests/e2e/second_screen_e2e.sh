#!/usr/bin/env bash
# The program on the second screen of a display of two (DISPLAY=:N.1), the
# first screen larger: the box that reports an unreadable settings file
# opens centred on the screen the saver covers, and the dialog's boxes
# centred over the dialog, each wholly inside that screen. The toolkit's
# list of screens on such a display is the X screens, the first first,
# whichever the program runs on.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/dialog.sh"

FIRST=2560x1440
SECOND_W=1024
SECOND_H=768

fifo="$E2E_TMP/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${FIRST}x24" -screen 1 "${SECOND_W}x${SECOND_H}x24" -nolisten tcp -noreset \
    3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
E2E_XVFB_PID=$!
read -r -t "$E2E_START_TIMEOUT" n <"$fifo" || { echo "Xvfb did not start"; cat "$E2E_OUT/xvfb.log"; exit 1; }
export DISPLAY=":$n.1"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The program's windows on this screen that do not cover it: its boxes.
boxes() {
    local id
    for id in $(xdotool search --onlyvisible --name "$E2E_TITLE" 2>/dev/null); do
        [ "$(window_geometry "$id")" != "$SECOND_W $SECOND_H 0 0" ] && echo "$id"
    done
}

# True once no box is shown (waits up to E2E_END_TIMEOUT).
boxes_gone() { gone_within "$E2E_END_TIMEOUT" boxes; }

# True when window $1 lies wholly inside the second screen.
inside_screen() {
    local w h x y
    read -r w h x y <<<"$(window_geometry "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$SECOND_W" ] && [ $((y + h)) -le "$SECOND_H" ]
}

# True when the centre of window $1 lies within a pixel of X Y.
centred_at() {   # centred_at ID X Y
    local w h x y
    read -r w h x y <<<"$(window_geometry "$1")"
    [ $(((x + w / 2 - $2) ** 2)) -le 1 ] && [ $(((y + h / 2 - $3) ** 2)) -le 1 ]
}

rm -rf "$SETTINGS"
mkdir "$SETTINGS"
launch /s
if box=$(first_line_within "$E2E_START_TIMEOUT" boxes); then
    check "the failure box lies inside the second screen ($(window_geometry "$box"))" inside_screen "$box"
    check "centred on it" centred_at "$box" $((SECOND_W / 2)) $((SECOND_H / 2))
    xdotool key Return
    check_ends "$E2E_PID" 1 "Return in the box ends the saver"
else
    fail "the failure box shows"
    kill "$E2E_PID" 2>/dev/null
fi
rmdir "$SETTINGS"
write_settings 5

if open_dialog; then
    xdotool windowfocus "$DIALOG"
    xdotool key alt+m
    sleep 0.3
    xdotool key b
    if box=$(first_line_within "$E2E_START_TIMEOUT" boxes); then
        read -r w h x y <<<"$(window_geometry "$DIALOG")"
        check "the dialog's box lies inside the second screen ($(window_geometry "$box"))" inside_screen "$box"
        check "centred over the dialog" centred_at "$box" $((x + w / 2)) $((y + h / 2))
        xdotool key Escape
        check "Escape closes the dialog's box" boxes_gone
    else
        fail "the dialog's About box shows"
    fi
    close_window "$DIALOG"
    check "the dialog closes" ended_with "$E2E_PID" 0
fi

finish
