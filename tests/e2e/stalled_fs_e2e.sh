#!/usr/bin/env bash
# A file system that stops answering (a network home folder whose server is
# down) never holds a grabbed screen: while the saver's settings file, its
# font configuration or the cursor theme cannot be read, the keyboard and
# the pointer stay free, and once the file system answers again the saver
# plays and ends on input.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/stalling_fs.sh"

SIZE=1024x768
mkdir -p "$BACKING/fontconfig"
printf '3\r\n' >"$BACKING/zelvo_scr.cnf"

start_display "$SIZE"
export XDG_CONFIG_HOME="$MOUNT"

for stalled in /zelvo_scr.cnf /fontconfig; do
    mount_stalling "$stalled"
    touch "$GATE"
    launch /s
    saver=$E2E_PID
    check "the saver comes to wait for $stalled" waits_at_gate "$stalled"
    check "while $stalled stalls, the saver waits" running "$saver"
    check "while $stalled stalls, no grab is held ($("$GRAB_PROBE" | xargs))" [ "$("$GRAB_PROBE")" = free ]
    check "while $stalled stalls, no window covers the screen" [ -z "$(mapped_windows)" ]

    rm -f "$GATE"
    if saver_window_shown "$SIZE"; then
        pass "once $stalled answers, the saver shows its window"
        sleep 0.5
        check "once $stalled answers, the saver holds the keyboard and the pointer" \
            [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ]
        for _ in 1 2 3 4; do click; done
        check_ends "$saver" 0 "after $stalled answered, the fourth click ends the saver"
    else
        fail "once $stalled answers, the saver shows its window"
        kill "$saver"
    fi
    unmount_stalling
done

# The box that reports an unreadable settings file gives the pointer back
# over the saver, and the pointer's image comes from the cursor theme's
# files: those too are read before the screen is taken.
rm -f "$BACKING/zelvo_scr.cnf"
mkdir -p "$BACKING/zelvo_scr.cnf" "$BACKING/icons"
export XCURSOR_PATH="$MOUNT/icons"
mount_stalling /icons
touch "$GATE"
launch /s
saver=$E2E_PID
check "the saver comes to wait for the cursor theme" waits_at_gate /icons
check "while the cursor theme stalls, no grab is held ($("$GRAB_PROBE" | xargs))" [ "$("$GRAB_PROBE")" = free ]
check "while the cursor theme stalls, no window covers the screen" [ -z "$(mapped_windows)" ]
rm -f "$GATE"
if wait_message_box >/dev/null; then
    pass "once the cursor theme answers, the unreadable settings file is reported"
    xdotool key Return
    check_ends "$saver" 1 "OK ends the program"
else
    fail "once the cursor theme answers, the unreadable settings file is reported"
fi
unmount_stalling

finish
