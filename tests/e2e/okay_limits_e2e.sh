#!/usr/bin/env bash
# "Okay" under what a launcher or the machine may impose: a umask that gives
# everything to everyone (the folder "Okay" makes is still the user's alone,
# the file follows the umask), a file-size limit (the write fails like any
# other: a box, one log line, status 1, nothing left beside the file), and
# an ending signal while the write waits for a slow disk (the old choice or
# the new one, never a temporary file left behind).
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768

source "$(dirname "$0")/dialog.sh"

CONFIG="$HOME/.config"
# The disk as slow as a busy one: every fsync of the program takes this long.
FSYNC_DELAY_US=300000
TERM_ROUNDS=5

mode_of() { stat -c %a "$1" 2>/dev/null; }

# The temporary files "Okay" writes beside the settings file, one a line.
leftovers() { find "$CONFIG" -maxdepth 1 -name 'zelvo_scr.cnf.*' 2>/dev/null; }
nothing_left() { [ -z "$(leftovers)" ]; }
clear_leftovers() { find "$CONFIG" -maxdepth 1 -name 'zelvo_scr.cnf.*' -delete 2>/dev/null; }

# Presses "Okay" at once, with no pause after it: the caller watches what
# follows.
press_okay() {
    local x y
    read -r x y <<<"$OKAY_CENTRE"
    xdotool mousemove --window "$DIALOG" "$x" "$y" click 1
}

choose() {   # choose VALUE
    local x y
    read -r x y <<<"$(option_centre "$1")"
    click_at "$DIALOG" "$x" "$y"
}

start_display "$SIZE"

# --- A umask of 000: the folder made is 0700, the file 0666. ---
home_mode=$(mode_of "$HOME")
rm -rf "$CONFIG"
saved_umask=$(umask)
umask 000
open_dialog
umask "$saved_umask"
if [ -n "${DIALOG:-}" ] && window_shown "$DIALOG_NAME"; then
    choose 4
    press_okay
    check "umask 000: 'Okay' ends the program" ended_with "$E2E_PID" 0
    check "umask 000: the settings file holds 4" settings_hold 4
    check "umask 000: the .config made is the user's alone (0700, found $(mode_of "$CONFIG"))" \
        [ "$(mode_of "$CONFIG")" = 700 ]
    check "umask 000: the file follows the umask (0666, found $(mode_of "$SETTINGS"))" \
        [ "$(mode_of "$SETTINGS")" = 666 ]
    check "umask 000: the home folder that existed keeps its mode" [ "$(mode_of "$HOME")" = "$home_mode" ]
fi
rm -rf "$CONFIG"
mkdir -p "$CONFIG"

# --- A file-size limit of 0: reported like any failed write. ---
# Standard error goes through a pipe: the limit holds for any file the
# program writes, its log included.
write_settings 3
errors="$E2E_OUT/limit.stderr"
rm -f "$E2E_TMP/stderr.fifo"
mkfifo "$E2E_TMP/stderr.fifo"
cat "$E2E_TMP/stderr.fifo" >"$errors" &
reader=$!
(
    ulimit -f 0
    exec "$E2E_BIN" /c >/dev/null 2>"$E2E_TMP/stderr.fifo"
) &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID" "$reader")
if DIALOG=$(wait_window "$DIALOG_NAME"); then
    sleep 0.3
    choose 8
    press_okay
    if box=$(wait_message_box); then
        sleep 0.3
        screenshot file_size_limit
        pass "ulimit -f 0: 'Okay' shows the failure in a box"
        xdotool windowfocus --sync "$box" key Return
        check "ulimit -f 0: Return on the box ends the program with status 1" ended_with "$E2E_PID" 1
    else
        fail "ulimit -f 0: 'Okay' shows the failure in a box"
        check_ends "$E2E_PID" 1 "ulimit -f 0: the program ends"
    fi
    ends_within "$reader" "$E2E_END_TIMEOUT"
    expected="Zelvo3: Cannot write the settings file $SETTINGS: File too large"
    check "ulimit -f 0: standard error holds one line, '$expected' (found: $(head -c 300 "$errors"))" \
        [ "$(cat "$errors")" = "$expected" ]
    check "ulimit -f 0: no temporary file is left" nothing_left
    check "ulimit -f 0: the file keeps the old choice" settings_hold 3
else
    fail "ulimit -f 0: the dialog appeared"
fi

# --- TERM while "Okay" waits for the disk. ---
# Every fsync is held back a while under the trace; TERM goes to the
# program as soon as its temporary file shows, well inside that while.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
if ! strace -f -o /dev/null -e inject=fsync:delay_exit=1 true 2>/dev/null; then
    echo "SKIP: strace cannot trace here"
    finish
    status=$?
    [ "$status" -eq 0 ] && exit 77
    exit "$status"
fi

# Waits for the traced program (strace's child) and prints its pid.
traced_pid() { first_line_within "$E2E_START_TIMEOUT" pgrep -P "$1"; }   # traced_pid STRACE_PID

# Waits, closely, for a temporary file to show beside the settings file.
temporary_file_shows() {
    local i
    for i in $(seq 500); do
        [ -n "$(leftovers)" ] && return 0
        sleep 0.01
    done
    return 1
}

clear_leftovers
old_kept=0
new_written=0
for round in $(seq "$TERM_ROUNDS"); do
    old=$((round % 2 == 0 ? 2 : 9))
    new=$((round % 2 == 0 ? 9 : 2))
    write_settings "$old"
    strace -f -o /dev/null -e inject=fsync:delay_exit="$FSYNC_DELAY_US" "$E2E_BIN" /c >>"$E2E_OUT/program.log" 2>&1 &
    tracer=$!
    E2E_PIDS+=("$tracer")
    if ! program=$(traced_pid "$tracer"); then
        fail "round $round: the traced program started"
        continue
    fi
    E2E_PIDS+=("$program")
    if ! DIALOG=$(wait_window "$DIALOG_NAME"); then
        fail "round $round: the dialog appeared"
        kill -KILL "$program" 2>/dev/null
        continue
    fi
    sleep 0.3
    choose "$new"
    press_okay
    if temporary_file_shows; then
        kill -TERM "$program"
        if ends_within "$tracer" "$E2E_END_TIMEOUT"; then
            # strace ends as its program did: by the signal, 128 + 15.
            check "round $round: TERM ends the program" [ "$(status_of "$tracer")" = 143 ]
            check "round $round: TERM during the write leaves no temporary file ($(leftovers | tr '\n' ' '))" \
                nothing_left
            if settings_hold "$old"; then
                old_kept=$((old_kept + 1))
                pass "round $round: the file holds the old choice"
            elif settings_hold "$new"; then
                new_written=$((new_written + 1))
                pass "round $round: the file holds the new choice"
            else
                fail "round $round: the file holds the old or the new choice (found: $(od -c "$SETTINGS" | head -2))"
            fi
        else
            fail "round $round: TERM ends the program"
            kill -KILL "$program" 2>/dev/null
        fi
    else
        fail "round $round: 'Okay' began to write"
        kill -KILL "$program" 2>/dev/null
    fi
    ends_within "$tracer" "$E2E_END_TIMEOUT"
    clear_leftovers
done
echo "TERM during the write: the old choice kept $old_kept times, the new one written $new_written times"

finish
