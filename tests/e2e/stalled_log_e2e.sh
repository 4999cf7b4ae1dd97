#!/usr/bin/env bash
# A launcher's log on a file system that stalls never holds the saver's
# lock: the saver's errors go to a file there, the lock lives in a healthy
# folder, and the saver's passer is stuck in a write to that file (the line
# that reports an unreadable settings file). Once the saver ends (Return in
# its failure box), its lock is free at once: the next saver runs while the
# write still waits, and the line reaches the log once the file system
# answers.
#
# The settings file lies on a second such file system, which holds the
# saver just before it reads the file and writes the line, so that the
# log's file system stalls exactly from there on: after the saver has set
# up its keeper and its passer, before the line is passed on.
source "$(dirname "$0")/harness.sh" "$@"
source "$(dirname "$0")/stalling_fs.sh"

SIZE=1024x768
CONFIG="$E2E_TMP/config"
CONFIG_GATE="$E2E_TMP/config-gate"
CONFIG_REPORT="$E2E_TMP/config-stalled"
mkdir -p "$E2E_TMP/config-backing/zelvo_scr.cnf"   # a folder: unreadable
start_display "$SIZE"
mount_stalling /saver.log
mount_stalling_fs "$E2E_TMP/config-backing" "$CONFIG_GATE" /zelvo_scr.cnf "$CONFIG_REPORT" "$CONFIG"

touch "$CONFIG_GATE"
XDG_CONFIG_HOME="$CONFIG" "$E2E_BIN" /s >>"$E2E_OUT/program.log" 2>>"$MOUNT/saver.log" &
saver=$!
E2E_PIDS+=("$saver")
check "the saver comes to read its settings" waits_at_gate /zelvo_scr.cnf "" "$CONFIG_REPORT"
helpers=$(pgrep -P "$saver" | xargs)
check "the saver has its keeper and its passer ($helpers)" [ "$(wc -w <<<"$helpers")" = 2 ]

# From here on, the log stalls, and the settings answer.
touch "$GATE"
rm -f "$CONFIG_GATE"
check "the line that reports the settings file waits on the log's file system" waits_at_gate /saver.log write
if wait_message_box >/dev/null; then
    pass "the unreadable settings file is reported"
    xdotool key Return
    E2E_END_TIMEOUT=2 check_ends "$saver" 1 "Return ends the saver within two seconds"
else
    fail "the unreadable settings file is reported"
    kill -KILL "$saver"
fi

# At once, while the write waits.
write_settings 5
launch /s
next=$E2E_PID
if saver_window_shown "$SIZE"; then
    pass "the next saver runs"
    check "while the log's write still waits" [ -n "$(for pid in $helpers; do running "$pid" && echo "$pid"; done)" ]
    sleep 0.5
    for _ in 1 2 3 4; do press_key Escape; done
    check_ends "$next" 0 "the fourth key ends the next saver"
else
    fail "the next saver runs ($(running "$next" && echo running || echo "ended with $(status_of "$next")"))"
fi

rm -f "$GATE"
for pid in $helpers; do
    check "once the log's file system answers, the first saver's helpers are gone ($pid)" \
        ends_within "$pid" "$E2E_END_TIMEOUT"
done
check "and the line is in the log, once" \
    [ "$(grep -c "^Zelvo3: Cannot read the settings file" "$BACKING/saver.log")" = 1 ]

unmount_stalling
finish
