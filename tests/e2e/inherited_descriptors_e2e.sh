#!/usr/bin/env bash
# A launcher that leaks its log's descriptors into the saver (here 3 and 7,
# a file on a file system that later stops answering, as a network log's
# may): the saver closes them as it starts, so that nothing of the
# launcher's can hold its end. Killed with SIGKILL while that file system
# stalls, its window is gone and the keyboard and the pointer are free at
# once; a saver that still held them would wait, as it ends, on closing
# them before its display connection (the lower number goes first).
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/stalling_fs.sh"

SIZE=1024x768


# The files of the mount that process $1 holds open.
files_on_mount() { ls -l "/proc/$1/fd" 2>/dev/null | grep -c " -> $MOUNT/"; }

start_display "$SIZE"
mount_stalling
write_settings 5

bash -c 'exec 3>>"$1/launcher.log" 7>>"$1/launcher.log" && exec "$0" /s' "$E2E_BIN" "$MOUNT" \
    >>"$E2E_OUT/program.log" 2>&1 &
saver=$!
E2E_PIDS+=("$saver")
if saver_window_shown "$SIZE"; then
    sleep 0.5
    check "the saver holds the keyboard and the pointer" [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ]
    check "the saver holds none of the descriptors it was handed" [ "$(files_on_mount "$saver")" = 0 ]
    touch "$GATE"
    kill -KILL "$saver"
    check "killed while the log's file system stalls, the grabs are free within two seconds" \
        grab_free_within 2
    check "and no window covers the screen" saver_window_gone "$SIZE"
    rm -f "$GATE"
    check_ends "$saver" 137 "the saver has ended"
else
    fail "the saver handed the descriptors shows its window"
fi

unmount_stalling
finish
