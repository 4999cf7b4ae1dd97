#!/usr/bin/env bash
# "Okay" under what a launcher or the machine may impose: a umask that gives
# everything to everyone (the folder "Okay" makes is still the user's alone,
# the file follows the umask), a file-size limit (the write fails like any
# other: a box, one log line, status 1, nothing left beside the file), and
# an ending signal in the middle of the write (the old choice or the new
# one, never a temporary file left behind).
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768

source "$(dirname "$0")/dialog.sh"

CONFIG="$HOME/.config"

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

# --- TERM while "Okay" writes. ---
# The tracer raises TERM in the program at the very moment it asks the disk
# to keep the new file (the file beside is made and written by then, and
# waits for its rename): once with the disk answering, once with it failing.
# Either way the program ends by the signal, the file holds a whole choice,
# and nothing is left beside it.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
if ! strace -f -o /dev/null -e inject=fsync:signal=TERM true 2>/dev/null; then
    echo "SKIP: strace cannot trace here"
    finish
    status=$?
    [ "$status" -eq 0 ] && exit 77
    exit "$status"
fi

# what the tracer does at fsync | what the file then holds
TERM_CASES=(
    "signal=TERM|new"
    "error=EIO:signal=TERM|old"
)
old=9
new=2
for case in "${TERM_CASES[@]}"; do
    IFS='|' read -r inject holds <<<"$case"
    what="TERM at fsync ($inject)"
    write_settings "$old"
    strace -f -o /dev/null -e inject=fsync:"$inject" "$E2E_BIN" /c >>"$E2E_OUT/program.log" 2>&1 &
    tracer=$!
    E2E_PIDS+=("$tracer")
    if ! DIALOG=$(wait_window "$DIALOG_NAME"); then
        fail "$what: the dialog appeared"
        kill -KILL "$tracer" 2>/dev/null
        continue
    fi
    sleep 0.3
    choose "$new"
    press_okay
    # strace ends as its program did: by the signal, 128 + 15.
    check_ends "$tracer" 143 "$what: the program ends by the signal"
    check "$what: no temporary file is left ($(leftovers | tr '\n' ' '))" nothing_left
    expected=$([ "$holds" = new ] && echo "$new" || echo "$old")
    check "$what: the file holds the $holds choice, $expected (found: $(od -c "$SETTINGS" | head -1))" \
        settings_hold "$expected"
    clear_leftovers
done

finish
