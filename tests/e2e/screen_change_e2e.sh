#!/usr/bin/env bash
# The saver follows the screen: when the screen grows while it runs (a
# monitor plugged in, a resolution changed), its window takes the new size
# within a second and covers the new part too, a window opened there
# included; when the screen shrinks again, the window follows it back. And it
# covers the whole screen, not only its monitors: with two monitors side by
# side in a screen larger than both, the parts beyond them are black too, at
# the start and after the screen changes. On a bare X server and under
# openbox and metacity.
#
# Xvfb's RandR changes the screen's size with `xrandr --fb` and tells every
# client that asks; it tells nobody of monitors set with --setmonitor, so a
# change of monitors alone is not tried here: the monitors are set before
# the screen's size changes or the saver starts. Xvfb's one output turns off
# when the screen first shrinks below it and stays off, so from then on the
# monitors are only those set here.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/window_managers.sh"
source "$(dirname "$0")/markers.sh"

WHOLE=4480x1400   # the server's largest screen
LARGE=3840x1200
SMALL=2560x1024
# Two monitors side by side, LARGE together: left and right halves of it.
MONITOR_W=1920
MONITOR_H=1200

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

# Mean brightness, 0 to 1, of the part of a screenshot right of and below a
# box at the top left: the desktop there is grey, the saver black.
# brightness_beyond SHOT WIDTHxHEIGHT
brightness_beyond() {
    local box_w=${2%x*} box_h=${2#*x}
    convert "$E2E_OUT/$1.png" -fill black -draw "rectangle 0,0 $((box_w - 1)),$((box_h - 1))" \
        -colorspace gray -format "%[fx:mean * w * h / (w * h - $box_w * $box_h)]" info:
}
dark() { awk -v l="$1" 'BEGIN {exit !(l < 0.05)}'; }

set_two_monitors() {
    xrandr --setmonitor zelvo-left "$MONITOR_W/500x$MONITOR_H/300+0+0" none &&
        xrandr --setmonitor zelvo-right "$MONITOR_W/500x$MONITOR_H/300+$MONITOR_W+0" none
} >>"$E2E_OUT/xrandr.log" 2>&1
drop_two_monitors() {
    xrandr --delmonitor zelvo-left
    xrandr --delmonitor zelvo-right
} >>"$E2E_OUT/xrandr.log" 2>&1
# The monitors the server reports, which the toolkit learns too: exactly
# the two set here, and no output of its own beside them.
two_monitors_only() {
    [ "$(xrandr --listmonitors | awk 'NR > 1 {print $3}' | sed 's,/[0-9]*,,g' | tr '\n' ' ')" = \
        "${MONITOR_W}x$MONITOR_H+0+0 ${MONITOR_W}x$MONITOR_H+$MONITOR_W+0 " ]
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
        light=$(brightness_beyond "${wm}_grown" "$SMALL")
        check "[$wm] no desktop shows in the new part (brightness $light)" dark "$light"
        check "[$wm] the screen shrinks back to $SMALL" resize_screen "$SMALL"
        check "[$wm] a second later the saver window is $SMALL+0+0" saver_at_within_a_second "$SMALL"
        check "[$wm] the saver runs on" running "$E2E_PID"
        for _ in 1 2 3 4; do press_key Escape; done
        check_ends "$E2E_PID" 0 "[$wm] the fourth key ends the saver"
        close_markers
    fi
    resize_screen "$LARGE" >/dev/null
    run_beyond_monitors "$wm"
    stop_wm
}

# Two monitors that fill LARGE, in a screen grown to WHOLE (panning, or a
# size set apart from the monitors, does that): whoever sees the whole
# screen, a screenshot or screen sharing, must see the saver there too.
run_beyond_monitors() {
    local wm=$1 light
    set_two_monitors
    check "[$wm] two monitors of ${MONITOR_W}x$MONITOR_H side by side" two_monitors_only
    check "[$wm] the screen grows past them to $WHOLE" resize_screen "$WHOLE"
    write_settings 5
    launch /s
    check "[$wm] the saver window starts at the whole screen's size, $WHOLE+0+0" saver_window_shown "$WHOLE"
    sleep 0.5
    screenshot "${wm}_beyond_monitors"
    light=$(brightness_beyond "${wm}_beyond_monitors" "$LARGE")
    check "[$wm] no desktop shows beyond the monitors (brightness $light)" dark "$light"
    check "[$wm] the screen shrinks to the monitors' outline, $LARGE" resize_screen "$LARGE"
    check "[$wm] a second later the saver window is $LARGE+0+0" saver_at_within_a_second "$LARGE"
    check "[$wm] the screen grows past the monitors again, to $WHOLE" resize_screen "$WHOLE"
    check "[$wm] a second later the saver window is $WHOLE+0+0" saver_at_within_a_second "$WHOLE"
    sleep 0.5
    screenshot "${wm}_beyond_monitors_again"
    light=$(brightness_beyond "${wm}_beyond_monitors_again" "$LARGE")
    check "[$wm] no desktop shows beyond the monitors after the change (brightness $light)" dark "$light"
    check "[$wm] the saver runs on beside the monitors" running "$E2E_PID"
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$E2E_PID" 0 "[$wm] the fourth key ends the saver beside the monitors"
    drop_two_monitors
    resize_screen "$LARGE" >/dev/null
}

start_display "$WHOLE"
# Xvfb's own desktop is black, like the saver; a grey one shows wherever the
# saver leaves it bare, the parts of the screen that grow in later included.
xsetroot -solid grey50
for wm in none openbox metacity; do run_under "$wm"; done

finish
