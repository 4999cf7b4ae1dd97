#!/usr/bin/env bash
# What a launcher hands the saver besides its arguments: closed standard
# streams, a thousand descriptors left open, ignored or blocked ending
# signals, a file-size limit, an error stream into a full pipe that nobody
# reads, a display that never answers, no pending signals allowed.
# None of them may keep the saver from running or from ending, nor leave a
# process of it, or its lock, behind for the next saver.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=800x600
SETTINGS="$HOME/.config/zelvo_scr.cnf"
MUTE_XVFB_PID=""

# Processes of this program started by this test, however they were started
# and whoever their parent is now: its binary, with this test's lock base in
# their environment (other tests run the same binary beside this one).
our_processes() {
    local pid
    for pid in $(pgrep -x "$(basename "$E2E_BIN" | cut -c1-15)"); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$E2E_BIN" ] || continue
        grep -qzxF "ZELVO3_TEST_LOCK_BASE=$ZELVO3_TEST_LOCK_BASE" "/proc/$pid/environ" 2>/dev/null || continue
        running "$pid" && echo "$pid"
    done
}

# True once no process of the program is left, within $1 seconds; says
# which are left otherwise.
none_left_within() {
    local i left
    for i in $(seq $(($1 * 10))); do
        left=$(our_processes)
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    echo "  left: $(for pid in $left; do printf '%s[%s] ' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline")"; done)"
    return 1
}

# Ends whatever of the program is left, so the next group starts clean.
kill_leftovers() {
    local pid
    for pid in $(our_processes); do kill -CONT "$pid" 2>/dev/null; kill -KILL "$pid" 2>/dev/null; done
    sleep 0.2
}

launcher_cleanup() {
    if [ -n "$MUTE_XVFB_PID" ]; then
        # A stopped server holds a SIGTERM until it runs again.
        kill -CONT "$MUTE_XVFB_PID" 2>/dev/null
        kill "$MUTE_XVFB_PID" 2>/dev/null
    fi
    kill_leftovers
    e2e_cleanup
}
trap launcher_cleanup EXIT

# Runs a command in the background, tracked for the cleanup; its pid lands
# in E2E_PID. Redirections of the caller's apply to it.
spawn() {
    "$@" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# Waits for the saver window while process $1 runs: false at once when it
# ends without one (a saver that found the lock held).
window_while_running() {
    local i
    for i in $(seq $((E2E_START_TIMEOUT * 10))); do
        mapped_windows | grep -q "^${SIZE}+0+0$" && return 0
        running "$1" || return 1
        sleep 0.1
    done
    return 1
}

# Checks that the saver of process $2 shows its window; ends whatever is
# left of the program otherwise.
shows_window() {   # shows_window WHAT PID
    window_while_running "$2" && return 0
    fail "$1 the saver shows its window"
    kill_leftovers
    return 1
}

saver_window_up() { mapped_windows | grep -q "^${SIZE}+0+0$"; }

# True when file $1 holds exactly one line, and that one the program's.
one_named_line() { [ "$(wc -l <"$1")" = 1 ] && grep -q '^Zelvo3: ' "$1"; }

four_keys() { for _ in 1 2 3 4; do press_key Escape; done; }

# A saver with the usual streams runs, and ends on the fourth key: nothing
# of an earlier one holds its lock.
next_saver_runs() {   # next_saver_runs WHAT
    launch /s
    if window_while_running "$E2E_PID"; then
        pass "$1: the next saver starts and shows its window"
        sleep 0.3
        four_keys
        check_ends "$E2E_PID" 0 "$1: the next saver ends on the fourth key"
    else
        fail "$1: the next saver starts and shows its window"
        kill -KILL "$E2E_PID" 2>/dev/null
    fi
}

# Ends saver $1 the way $2 says: "keys" or a signal's name.
end_by() {
    case $2 in
        keys) four_keys ;;
        *) kill "-$2" "$1" ;;
    esac
}

status_for() { case $1 in keys) echo 0 ;; *) echo $((128 + $(kill -l "$1"))) ;; esac; }

unreadable_settings() { rm -rf "$SETTINGS"; mkdir "$SETTINGS"; }
readable_settings() { rm -rf "$SETTINGS"; write_settings 5; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_display "$SIZE"
readable_settings

# --- All three standard streams closed --------------------------------------
# Whatever the program opens first lands on 0, 1 and 2; nothing of it may be
# taken for a stream, and nothing of it may outlive the saver, even one
# killed, which cannot end its keeper itself.
for ending in keys TERM KILL; do
    what="[streams closed, $ending]"
    # Not through spawn: a background job of a shell function is handed the
    # null device as its input, unless the job itself closes it.
    "$E2E_BIN" /s <&- >&- 2>&- &
    saver=$!
    E2E_PIDS+=("$saver")
    shows_window "$what" "$saver" || continue
    pass "$what the saver shows its window"
    sleep 0.5
    end_by "$saver" "$ending"
    check_ends "$saver" "$(status_for "$ending")" "$what the saver ends"
    check "$what no process of it is left within two seconds" none_left_within 2
    kill_leftovers
    next_saver_runs "$what"
done

# --- A thousand descriptors left open ---------------------------------------
# A leaky launcher hands the saver 1,100 open descriptors: without closing
# them the display's connection would land above the highest number the
# toolkit's wait can watch, and the program would abort.
what="[1,100 inherited descriptors]"
if (ulimit -n 2048) 2>/dev/null; then
    spawn bash -c 'ulimit -n 2048 && for fd in $(seq 3 1102); do eval "exec $fd</dev/null"; done &&
        exec "$0" /s' "$E2E_BIN" >>"$E2E_OUT/program.log" 2>&1
    saver=$E2E_PID
    if shows_window "$what" "$saver"; then
        pass "$what the saver shows its window"
        sleep 0.5
        four_keys
        check_ends "$saver" 0 "$what the fourth key ends the saver"
    fi
    kill_leftovers
else
    echo "SKIP: the descriptor limit cannot be raised to 2048 here: the case of 1,100 inherited descriptors is skipped"
fi

# --- Output and errors closed, a failure to report -------------------------
# The display's connection and the lock would land on 1 and 2: the line of
# the failure must go into neither, and the box must still come up.
what="[output and errors closed, unreadable settings]"
unreadable_settings
spawn "$E2E_BIN" /s >&- 2>&-
if wait_message_box >/dev/null; then
    pass "$what the failure box shows"
    xdotool key Return
    check_ends "$E2E_PID" 1 "$what Return ends the saver"
else
    fail "$what the failure box shows"
fi
check "$what no process of it is left within two seconds" none_left_within 2
kill_leftovers
readable_settings

# --- A hangup the launcher ignores stays ignored ----------------------------
# A saver under nohup, or started where HUP is ignored, plays on through a
# hangup; where HUP is left at its default, the same hangup ends it (so the
# signal does arrive).
for row in "trap ''|runs" "nohup|runs" "default|ends"; do
    IFS='|' read -r name expect <<<"$row"
    what="[HUP $name]"
    case $name in
        "trap ''") spawn bash -c 'trap "" HUP; exec "$0" /s' "$E2E_BIN" ;;
        nohup) spawn nohup "$E2E_BIN" /s ;;
        default) spawn "$E2E_BIN" /s ;;
    esac >>"$E2E_OUT/program.log" 2>&1
    saver=$E2E_PID
    shows_window "$what" "$saver" || continue
    sleep 0.5
    kill -HUP "$saver"
    if [ "$expect" = runs ]; then
        sleep 1
        check "$what the saver runs on after a hangup" running "$saver"
        check "$what and its window is still shown" saver_window_up
        four_keys
        check_ends "$saver" 0 "$what the fourth key still ends it"
    else
        check "$what a hangup frees the screen" saver_window_gone "$SIZE"
        check_ends "$saver" 129 "$what and ends the saver"
    fi
    kill_leftovers
done

# --- Errors into a full pipe that nobody reads ------------------------------
# The launcher fills the pipe before the start and never reads it. The line
# of the failure cannot be passed on; the lock must be free at the saver's
# end all the same, and the keeper gone a few seconds later.
cat >"$E2E_TMP/full_pipe.py" <<'EOF'
import os, subprocess, sys, time
status_file, command = sys.argv[1], sys.argv[2:]
read_end, write_end = os.pipe()
os.set_blocking(write_end, False)
for size in (65536, 4096, 1):
    try:
        while True:
            os.write(write_end, b"x" * size)
    except BlockingIOError:
        pass
os.set_blocking(write_end, True)
child = subprocess.Popen(command, stderr=write_end)
os.close(write_end)
status = child.wait()
with open(status_file + ".new", "w") as f:
    f.write("%d\n" % (status if status >= 0 else 128 - status))
os.rename(status_file + ".new", status_file)
# Holds the read end, never reading, until the test ends it.
time.sleep(60)
EOF
what="[errors into a full pipe]"
unreadable_settings
status_file="$E2E_TMP/full_pipe.status"
spawn python3 "$E2E_TMP/full_pipe.py" "$status_file" "$E2E_BIN" /s >>"$E2E_OUT/program.log"
launcher=$E2E_PID
if wait_message_box >/dev/null; then
    pass "$what the failure box shows"
    saver=$(pgrep -P "$launcher" | head -n 1)
    keeper=$(pgrep -P "$saver" | head -n 1)
    check "$what the saver has a keeper" [ -n "$keeper" ]
    xdotool key Return
    for _ in $(seq $((E2E_END_TIMEOUT * 20))); do [ -e "$status_file" ] && break; sleep 0.05; done
    ended=$(now_ms)
    check "$what Return ends the saver with status 1" [ "$(cat "$status_file" 2>/dev/null)" = 1 ]
    # At once, while the keeper may still try to pass the line on.
    readable_settings
    next_saver_runs "$what"
    if [ -n "$keeper" ]; then
        left=$((5000 - ($(now_ms) - ended)))
        check "$what the keeper left is gone within five seconds of the saver's end" \
            ends_within "$keeper" $(((left > 0 ? left : 0) / 1000 + 1))
    fi
else
    fail "$what the failure box shows"
fi
kill "$launcher" 2>/dev/null
kill_leftovers
readable_settings

# --- close_range failing ----------------------------------------------------
# A kernel that lacks or refuses close_range: the keeper must close what it
# must not hold all the same, its own ends of its pipes above all, or it
# waits for itself. The program runs under strace, which is its parent and
# makes every close_range fail; with its streams closed, the ends land on
# 0, 1 and 2 too.
if strace -f -o /dev/null -e inject=close_range:error=ENOSYS true 2>/dev/null; then
    for row in "closed|keys" "closed|KILL" "as usual|KILL"; do
        IFS='|' read -r streams ending <<<"$row"
        what="[close_range failing, streams $streams, $ending]"
        start='exec "$0" /s'
        [ "$streams" = closed ] && start='exec "$0" /s <&- >&- 2>&-'
        spawn strace -f -o /dev/null -e inject=close_range:error=ENOSYS \
            sh -c "$start" "$E2E_BIN" >>"$E2E_OUT/program.log" 2>&1
        tracer=$E2E_PID
        shows_window "$what" "$tracer" || continue
        pass "$what the saver shows its window"
        sleep 0.5
        end_by "$(pgrep -P "$tracer" | head -n 1)" "$ending"
        check "$what the window is gone" saver_window_gone "$SIZE"
        check "$what no process of it is left within three seconds" none_left_within 3
        kill_leftovers
        ends_within "$tracer" 2 || kill "$tracer" 2>/dev/null
        next_saver_runs "$what"
    done
else
    echo "SKIP: strace cannot trace here, or not close_range: the cases where it fails are skipped"
fi

# --- /dev/null refused ------------------------------------------------------
# A closed input that cannot be opened on the null device: left closed, the
# display's connection would be taken for it. The program says so and ends.
what="[input closed, /dev/null refused]"
if strace -f -o /dev/null -P /dev/null -e inject=openat:error=EMFILE true 2>/dev/null; then
    spawn strace -f -o /dev/null -P /dev/null -e inject=openat:error=EMFILE \
        sh -c 'exec "$0" /s <&-' "$E2E_BIN" >>"$E2E_OUT/program.log" 2>"$E2E_TMP/null_refused.err"
    check_ends "$E2E_PID" 1 "$what the program ends"
    check "$what with one line on stderr: $(head -c 200 "$E2E_TMP/null_refused.err")" \
        one_named_line "$E2E_TMP/null_refused.err"
    kill_leftovers
else
    echo "SKIP: strace cannot refuse /dev/null here: the case where it cannot be opened is skipped"
fi

# --- A display that never answers ------------------------------------------
# A second server, stopped: it accepts a connection and says nothing. The
# program waiting for it holds no lock, so a saver on a working display
# runs meanwhile; it gives up after ten seconds with one line. Where no
# timer can be made (no pending signals allowed), the wait is bounded all
# the same, or not begun. Each run measures itself, so what the test does
# meanwhile takes nothing from its bound.

# Runs a command and writes how long it ran, in milliseconds, to file $1;
# its status is the command's.
timed() {   # timed FILE COMMAND...
    bash -c 'start=${EPOCHREALTIME/./}; "${@:2}"; status=$?
        echo $(((${EPOCHREALTIME/./} - start) / 1000)) >"$1"; exit $status' timed "$@"
}
fifo="$E2E_TMP/mute_displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$fifo" >"$E2E_OUT/mute_xvfb.log" 2>&1 &
MUTE_XVFB_PID=$!
mute=""
read -r -t "$E2E_START_TIMEOUT" mute <"$fifo"
for _ in $(seq 50); do [ -n "$mute" ] && DISPLAY=":$mute" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if [ -n "$mute" ] && DISPLAY=":$mute" xdpyinfo >/dev/null 2>&1; then
    kill -STOP "$MUTE_XVFB_PID"
    declare -A mute_pid
    mute_runs=(/s /c no-timers)
    for run in "${mute_runs[@]}"; do
        case $run in
            no-timers) command=(bash -c 'ulimit -i 0 && exec "$0" /s' "$E2E_BIN") ;;
            *) command=("$E2E_BIN" "$run") ;;
        esac
        spawn timed "$E2E_TMP/mute_${run#/}.took" env DISPLAY=":$mute" "${command[@]}" \
            >>"$E2E_OUT/program.log" 2>"$E2E_TMP/mute_${run#/}.err"
        mute_pid[$run]=$E2E_PID
    done
    # Both are in their wait for the server by now.
    sleep 1
    next_saver_runs "[a display that never answers]"
    for run in "${mute_runs[@]}"; do
        what="[a display that never answers, $run]"
        pid=${mute_pid[$run]}
        # A bound on the wait alone: how long the run took it measured itself.
        if ends_within "$pid" 20; then
            took=$(cat "$E2E_TMP/mute_${run#/}.took")
            check "$what ends with status 1" [ "$(status_of "$pid")" = 1 ]
            if [ "$run" = no-timers ]; then
                check "$what within 16 seconds (took $took ms)" [ "$took" -le 16000 ]
            else
                check "$what after 10 to 12 seconds (took $took ms)" [ "$took" -ge 10000 -a "$took" -le 12000 ]
            fi
            check "$what with one line on stderr: $(head -c 200 "$E2E_TMP/mute_${run#/}.err")" \
                one_named_line "$E2E_TMP/mute_${run#/}.err"
        else
            fail "$what ends within 20 seconds"
            pkill -KILL -P "$pid" 2>/dev/null
            kill -KILL "$pid" 2>/dev/null
        fi
    done
    kill -CONT "$MUTE_XVFB_PID"
    kill "$MUTE_XVFB_PID"
    wait "$MUTE_XVFB_PID" 2>/dev/null
    MUTE_XVFB_PID=""
else
    fail "a second display starts"
fi
kill_leftovers

# A display with nothing there.
absent=$((800 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
for mode in /s /c; do
    what="[a display with nothing there, $mode]"
    spawn env DISPLAY=":$absent" "$E2E_BIN" "$mode" >>"$E2E_OUT/program.log" 2>"$E2E_TMP/absent.err"
    check_ends "$E2E_PID" 1 "$what ends"
    check "$what with a line on stderr: $(head -c 200 "$E2E_TMP/absent.err")" grep -q '^Zelvo3: ' "$E2E_TMP/absent.err"
done
kill_leftovers

# --- A file-size limit -------------------------------------------------------
# The launcher's log is a regular file, and the limit is no room at all:
# the failure's line cannot be written, which must not take the keeper, and
# the lock with it, away while the saver still runs.
what="[file-size limit 0, errors into a file]"
unreadable_settings
spawn bash -c 'ulimit -f 0; exec "$0" /s' "$E2E_BIN" >"$E2E_TMP/limited.log" 2>&1
saver=$E2E_PID
if wait_message_box >/dev/null; then
    pass "$what the failure box shows"
    sleep 0.5
    launch /s
    check_ends "$E2E_PID" 0 "$what while the box shows, a second saver ends at once"
    check "$what and the saver is still there" running "$saver"
    xdotool key Return
    check_ends "$saver" 1 "$what Return ends the saver"
else
    fail "$what the failure box shows"
fi
check "$what no process of it is left within two seconds" none_left_within 2
kill_leftovers
readable_settings

# --- Ending signals blocked by the launcher ----------------------------------
# The mask is inherited through exec; the program unblocks what ends it.
# The launcher sets the signals to their defaults too: a shell's background
# job starts with SIGINT ignored, which the program must leave as it is.
BLOCKING_LAUNCHER='
import os, signal, sys
ending = {signal.SIGTERM, signal.SIGHUP, signal.SIGINT}
for s in ending:
    signal.signal(s, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_BLOCK, ending)
os.execv(sys.argv[1], sys.argv[1:])
'
for sig in TERM HUP INT; do
    what="[TERM HUP INT blocked, $sig]"
    spawn python3 -c "$BLOCKING_LAUNCHER" "$E2E_BIN" /s >>"$E2E_OUT/program.log" 2>&1
    saver=$E2E_PID
    shows_window "$what" "$saver" || continue
    sleep 0.5
    kill "-$sig" "$saver"
    check "$what $sig frees the screen" saver_window_gone "$SIZE"
    E2E_END_TIMEOUT=2 check_ends "$saver" "$(status_for "$sig")" "$what $sig ends the saver within two seconds"
    check "$what no process of it is left" none_left_within 2
    kill_leftovers
done

finish
