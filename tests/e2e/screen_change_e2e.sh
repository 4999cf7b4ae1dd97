#!/usr/bin/env bash
# The saver follows the screen: when the screen grows while it runs (a
# monitor plugged in, a resolution changed), its window takes the new size
# within a second and covers the new part too, a window opened there
# included; when the screen shrinks again, the window follows it back. On a
# bare X server and under openbox and metacity.
#
# Xvfb's RandR changes the screen's size with `xrandr --fb` and tells every
# client that asks; it tells nobody of monitors set with --setmonitor, so a
# change of monitors alone is not tried here.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

LARGE=3840x1200
SMALL=2560x1024

# Changes the screen's size. Xvfb's one output stays at the size it started
# with, so a smaller screen turns it off (xrandr then reports an error);
# what counts is the screen's new size.
screen_size() { xdpyinfo | awk '/dimensions:/ {print $2}'; }
resize_screen() {
    xrandr --fb "$1" >>"$E2E_OUT/xrandr.log" 2>&1
    [ "$(screen_size)" = "$1" ]
}

# The saver's window at SIZE+0+0 within a second.
saver_at_within_a_second() {
    local i
    for i in $(seq 10); do
        mapped_windows | grep -q "^$1+0+0$" && return 0
        sleep 0.1
    done
    return 1
}

# Mean brightness, 0 to 1, of the part of a screenshot right of and below
# the small screen: the desktop there is Xvfb's grey weave, the saver black.
new_part_brightness() {
    convert "$E2E_OUT/$1.png" -fill black -draw "rectangle 0,0 $((${SMALL%x*} - 1)),$((${SMALL#*x} - 1))" \
        -crop "$((${LARGE%x*} - ${SMALL%x*}))x${LARGE#*x}+${SMALL%x*}+0" +repage \
        -colorspace gray -format '%[fx:mean]' info:
}

run_under() {   # run_under none|openbox|metacity
    local wm=$1
    if [ "$wm" != none ]; then
        start_wm "$wm" || { fail "$wm took the screen"; return; }
    fi
    check "[$wm] the screen shrinks to $SMALL" resize_screen "$SMALL"
    write_settings 5
    # start_saver waits for the window at the small screen's size.
    if start_saver "$SMALL"; then
        check "[$wm] the screen grows to $LARGE" resize_screen "$LARGE"
        check "[$wm] a second later the saver window is $LARGE+0+0" saver_at_within_a_second "$LARGE"
        # A window that opens in the new part of the screen.
        open_marker "far-right-$wm" 2900 300 800 600 || fail "[$wm] the marker window appeared"
        sleep 0.5
        screenshot "${wm}_grown"
        check "[$wm] the window opened in the new part stays beneath the saver" \
            no_marker "${wm}_grown"
        local light
        light=$(new_part_brightness "${wm}_grown")
        check "[$wm] no desktop shows in the new part (brightness $light)" \
            awk -v l="$light" 'BEGIN {exit !(l < 0.05)}'
        check "[$wm] the screen shrinks back to $SMALL" resize_screen "$SMALL"
        check "[$wm] a second later the saver window is $SMALL+0+0" saver_at_within_a_second "$SMALL"
        check "[$wm] the saver runs on" running "$E2E_PID"
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$E2E_PID" 0 "[$wm] the fourth key ends the saver"
        close_markers
    fi
    resize_screen "$LARGE" >/dev/null
    stop_wm
}

start_display "$LARGE"
for wm in none openbox metacity; do run_under "$wm"; done

finish
