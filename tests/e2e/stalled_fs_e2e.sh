#!/usr/bin/env bash
# A file system that stops answering (a network home folder whose server is
# down) never holds a grabbed screen: while the saver's settings file, its
# font configuration or the cursor theme cannot be read, the keyboard and
# the pointer stay free, and once the file system answers again the saver
# plays and ends on input.
source "$(dirname "$0")/harness.sh" "$@"

if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "SKIP: this machine cannot mount a FUSE file system"
    exit 77
fi

SIZE=1024x768
BIN_DIR=$(dirname "$E2E_BIN")
STALL_FS="$BIN_DIR/zelvo-stall-fs"
GRAB_PROBE="$BIN_DIR/zelvo-grab-probe"
BACKING="$E2E_TMP/backing"
MOUNT="$E2E_TMP/mnt"
GATE="$E2E_TMP/gate"
STALL_PID=""
mkdir -p "$BACKING/fontconfig" "$MOUNT"
printf '3\r\n' >"$BACKING/zelvo_scr.cnf"

# The mount must be gone, and answering, before the harness removes its files.
unmount_stalling() {
    rm -f "$GATE"
    [ -n "$STALL_PID" ] || return 0
    fusermount3 -u -z "$MOUNT" 2>/dev/null
    ends_within "$STALL_PID" "$E2E_END_TIMEOUT" || kill -KILL "$STALL_PID" 2>/dev/null
    STALL_PID=""
}
trap 'unmount_stalling; e2e_cleanup' EXIT

# Mounts the backing folder at MOUNT; requests under PREFIX wait while the gate is shut.
mount_stalling() {
    local i
    "$STALL_FS" "$BACKING" "$GATE" "$1" "$MOUNT" -f >>"$E2E_OUT/stall_fs.log" 2>&1 &
    STALL_PID=$!
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        grep -q " $MOUNT fuse" /proc/mounts && return 0
        sleep 0.1
    done
    echo "SKIP: the stalling file system could not be mounted"
    cat "$E2E_OUT/stall_fs.log"
    exit 77
}

start_display "$SIZE"
export XDG_CONFIG_HOME="$MOUNT"

for stalled in /zelvo_scr.cnf /fontconfig; do
    mount_stalling "$stalled"
    touch "$GATE"
    launch /s
    saver=$E2E_PID
    sleep 2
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
sleep 2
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
