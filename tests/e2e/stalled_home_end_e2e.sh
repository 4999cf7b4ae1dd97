#!/usr/bin/env bash
# A home folder that stops answering while the saver runs (a network home
# whose server has gone) never holds the screen at the end: the saver's lock
# lives there, and closing a file waits for its file system, so the screen
# is given back before any file is let go. The launcher's log, where the
# saver's standard output and errors go, lies in the home folder too (as a
# session's log often does). With the file system stalling every close of a
# file from a moment after the start, the keyboard and the pointer are free
# and the screen uncovered within a second of the fourth key, of Return in
# the box that reports an unreadable settings file, of a SIGTERM and of a
# SIGKILL, and the saver itself has ended with its status a moment later,
# while its keeper still waits for the file system; once that answers
# again, the keeper is gone too, the lock free for the next saver, and the
# box's failure in the log. While it runs,
# the saver holds no file in the home folder at all, and a second saver
# still refuses to start.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/stalling_fs.sh"

SIZE=1024x768
chmod 700 "$BACKING"
LOCK_NAME=".zelvo3-saver-$(hostname | tr / _).lock"


# True once nobody holds the saver's lock, within the end timeout.
lock_free() {
    local i
    for i in $(seq $((E2E_END_TIMEOUT * 10))); do
        flock --nonblock "$MOUNT/$LOCK_NAME" true 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Starts the saver with its streams in the launcher's log at home, and
# waits for its window.
start_saver_logging_home() {
    "$E2E_BIN" /s >>"$MOUNT/session.log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    saver_window_shown "$SIZE" || { fail "the saver window appeared"; return 1; }
    sleep 0.5
}

# The keeper of saver $1, the one process the saver starts.
keeper_of() { pgrep -P "$1" | head -n 1; }

# The files of the mount that process $1 holds open.
files_on_mount() { ls -l "/proc/$1/fd" 2>/dev/null | grep -c " -> $MOUNT/"; }

SETTINGS="$HOME/.config/zelvo_scr.cnf"
start_display "$SIZE"
# The lock's home, standing in for the home folder.
export ZELVO3_TEST_LOCK_BASE="$MOUNT"
mount_stalling
write_settings 5

# How the saver ends, and the status it ends with: the fourth key, Return
# in the box that reports an unreadable settings file, a signal.
for ending in keys:0 box:1 TERM:143 KILL:137; do
    how=${ending%:*} status=${ending#*:}
    if [ "$how" = box ]; then
        rm -f "$SETTINGS"
        mkdir "$SETTINGS"
    fi
    start_saver_logging_home || continue
    saver=$E2E_PID
    if [ "$how" = box ]; then
        wait_message_box >/dev/null || fail "[$how] the unreadable settings file is reported"
    else
        check "[$how] the saver holds the keyboard and the pointer" \
            [ "$("$GRAB_PROBE" | xargs)" = "keyboard pointer" ]
    fi
    check "[$how] the saver holds no file in the home folder" [ "$(files_on_mount "$saver")" = 0 ]
    keeper=$(keeper_of "$saver")
    check "[$how] the saver has a keeper" [ -n "$keeper" ]
    if [ "$how" = keys ]; then
        launch /s
        check_ends "$E2E_PID" 0 "[$how] a second saver refuses to start"
    fi

    touch "$GATE"
    case $how in
        keys) for _ in 1 2 3 4; do press_key Escape; done ;;
        box) xdotool key Return ;;
        *) kill "-$how" "$saver" ;;
    esac
    check "[$how] with the home folder stalling, the grab is free within a second" grab_free_within 1
    check "[$how] and no window covers the screen" saver_window_gone "$SIZE"
    E2E_END_TIMEOUT=2 check_ends "$saver" "$status" "[$how] and the saver has gone within two seconds"
    if [ -n "$keeper" ]; then
        check "[$how] while its keeper waits for the home folder" running "$keeper"
    fi

    rm -f "$GATE"
    if [ -n "$keeper" ]; then
        check "[$how] once the home folder answers, the keeper has gone" ends_within "$keeper" "$E2E_END_TIMEOUT"
    fi
    check "[$how] and the saver's lock is free" lock_free
    if [ "$how" = box ]; then
        check "[$how] the failure reached the launcher's log at home, once" \
            [ "$(grep -c "^Zelvo3: Cannot read the settings file" "$BACKING/session.log")" = 1 ]
        rmdir "$SETTINGS"
        write_settings 5
    fi
done

# After all that, a saver runs as ever.
if start_saver "$SIZE"; then
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$E2E_PID" 0 "the next saver runs and ends on the fourth key"
fi

unmount_stalling
finish
