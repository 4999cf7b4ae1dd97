#!/usr/bin/env bash
# A settings file that never answers: a named pipe in its place, with nobody
# writing or with a writer that holds it open and stays silent. Neither mode
# may wait on it; both report it in a box whose OK ends the program with
# status 1, and the saver's lock is free again afterwards.
source "$(dirname "$0")/harness.sh" "$@"

SIZE=1024x768
SETTINGS="$HOME/.config/zelvo_scr.cnf"
BOX_NAME='^SCRNSAVE:ZelvoBK Screen Saver$'

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits for the message box, watching closely so the time to it is known to
# a few hundredths of a second; prints the window's id.
wait_box() {
    local id deadline=$(($(now_ms) + E2E_START_TIMEOUT * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$BOX_NAME" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.02
    done
    return 1
}

# Waits up to E2E_END_TIMEOUT seconds for process $1 to end, closely.
ends_soon() {
    local deadline=$(($(now_ms) + E2E_END_TIMEOUT * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do running "$1" || return 0; sleep 0.01; done
    return 1
}

start_display "$SIZE"
rm -f "$SETTINGS"
mkfifo "$SETTINGS"

for mode in /s /c; do
    for writer in no silent; do
        what="$mode with a named pipe (${writer} writer)"
        writer_fd=""
        # Open for reading and writing: holds a writer without waiting for a reader.
        [ "$writer" = silent ] && exec {writer_fd}<>"$SETTINGS"
        started=$(now_ms)
        launch "$mode"
        if box=$(wait_box); then
            shown=$(now_ms)
            pass "$what is reported in a box"
            screenshot "box_${mode#/}_$writer"
            xdotool windowfocus --sync "$box" key Return 2>/dev/null
            pressed=$(now_ms)
            if ends_soon "$E2E_PID"; then
                ended=$(now_ms)
                check "$what: OK ends the program with status 1" [ "$(status_of "$E2E_PID")" = 1 ]
                echo "TIMING: $what: start to box $((shown - started)) ms, key to exit $((ended - pressed)) ms"
            else
                fail "$what: OK ends the program"
                kill "$E2E_PID" 2>/dev/null
            fi
        else
            fail "$what is reported in a box"
            # Whatever waits on the pipe is let go, so later checks run.
            kill -KILL "$E2E_PID" 2>/dev/null
        fi
        [ -n "$writer_fd" ] && exec {writer_fd}>&-
    done
done

# The saver that reported the pipe held no lock past its end.
rm -f "$SETTINGS"
write_settings 5
if start_saver "$SIZE"; then
    pass "a saver starts after the pipe was reported"
    for _ in 1 2 3 4; do press_key Escape; done
    check "and ends on the fourth key" ends_within "$E2E_PID" "$E2E_END_TIMEOUT"
fi

finish
